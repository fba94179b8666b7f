/*
 * Wraps one FFmpeg encoder found by name. prepare allocates the codec context and a reusable
 * packet, and the caller then fills in the context. open starts the encoder with its private
 * options, and encode feeds it frames and drains the finished packets into a callback. Calls must
 * come in the order prepare, open, encode. Calling encode with no frame flushes what the encoder
 * still holds. Every failure comes back as false, with a reason in the caller's string.
 */
#include "tools/lmrexport/packet_encoder.h"

extern "C" {
#include <libavutil/opt.h>
}

namespace lmr::lmrexport {

AVCodecContext* PacketEncoder::prepare(const char* codecName, std::string& error) {
  const AVCodec* codec = avcodec_find_encoder_by_name(codecName);
  if (!codec) {
    error = std::string("FFmpeg here has no ") + codecName + " encoder";
    return nullptr;
  }
  // Both are reset on every prepare, so a second call drops the previous context and packet.
  context_.reset(avcodec_alloc_context3(codec));
  packet_.reset(av_packet_alloc());
  if (!context_ || !packet_) {
    error = "no memory for the encoder";
    return nullptr;
  }
  return context_.get();
}

bool PacketEncoder::open(const std::vector<std::pair<std::string, std::string>>& options, std::string& error) {
  AVDictionary* dictionary = nullptr;
  // Flags 0 let a later pair with the same name replace an earlier one.
  for (const auto& [name, value] : options) av_dict_set(&dictionary, name.c_str(), value.c_str(), 0);
  // Options the encoder does not take stay in the dictionary and are freed just below without any
  // message.
  const int result = avcodec_open2(context_.get(), context_->codec, &dictionary);
  av_dict_free(&dictionary);
  if (result < 0) {
    error = std::string("the ") + context_->codec->name + " encoder cannot start: " + ffmpegError(result);
    return false;
  }
  return true;
}

bool PacketEncoder::encode(const AVFrame* frame, const std::function<bool(AVPacket*, std::string&)>& deliver,
                           std::string& error) {
  int result = avcodec_send_frame(context_.get(), frame);
  if (result < 0) {
    error = std::string("the ") + context_->codec->name + " encoder failed: " + ffmpegError(result);
    return false;
  }
  for (;;) {
    result = avcodec_receive_packet(context_.get(), packet_.get());
    // EAGAIN means the encoder wants another frame, and EOF means it has been fully drained after
    // the end; both end this round as success.
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return true;
    if (result < 0) {
      error = std::string("the ") + context_->codec->name + " encoder failed: " + ffmpegError(result);
      return false;
    }
    const bool delivered = deliver(packet_.get(), error);
    // The packet is unreferenced on every turn, so one the callback left is emptied before the
    // next receive reuses it.
    av_packet_unref(packet_.get());
    if (!delivered) return false;
  }
}

}  // namespace lmr::lmrexport
