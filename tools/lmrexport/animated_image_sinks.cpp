/*
 * Encodes each picture as it arrives and keeps the encoded packets in a PacketQueue, which writes
 * the container only in finish, once it is known whether the file repeats. APNG gives picture n
 * the pts n in a time base of one over the rate. GIF first passes pictures through its palette,
 * then restamps each returned frame in hundredths of a second and drops any that would start too
 * soon after the last one kept. Both flush the encoder with a null frame before the queue writes,
 * and each packet's duration is the gap to the next packet's pts.
 */
#include "tools/lmrexport/animated_image_sinks.h"

namespace lmr::lmrexport {

namespace {

// Browsers show a GIF delay under 2 hundredths as 10.
constexpr int64_t ShortestGifDelay = 2;

// Every packet the encoder yields for this frame, or for the flush when frame is null, is moved
// into the queue; a failure in either stops at once.
bool keepPackets(PacketEncoder& encoder, const AVFrame* frame, PacketQueue& queue, std::string& error) {
  return encoder.encode(frame, [&queue](AVPacket* p, std::string& e) { return queue.keep(p, e); }, error);
}

}  // namespace

bool PacketQueue::keep(AVPacket* packet, std::string& error) {
  PacketPtr kept(av_packet_alloc());
  if (!kept) {
    error = "no memory for an encoded picture";
    return false;
  }
  // Moving the reference leaves `packet` blank, so the encoder can reuse it for its next output.
  av_packet_move_ref(kept.get(), packet);
  packets_.push_back(std::move(kept));
  return true;
}

bool PacketQueue::write(const std::string& path, const char* formatName, const AVCodecContext* encoder,
                        const OptionList& options, int64_t endPts, std::string& error) {
  ContainerWriter container;
  if (!container.open(path, formatName, encoder, options, error)) return false;
  for (size_t i = 0; i < packets_.size(); ++i) {
    AVPacket* packet = packets_[i].get();
    // Example: pts 0, 1, 2 with endPts 3 give each packet a duration of 1.
    const int64_t next = i + 1 < packets_.size() ? packets_[i + 1]->pts : endPts;
    packet->dts = packet->pts;
    packet->duration = next - packet->pts;
    if (!container.write(packet, error)) return false;
  }
  packets_.clear();
  return container.finish(error);
}

bool ApngFileSink::open(const StreamShape& shape, std::string& error) {
  AVCodecContext* context = encoder_.prepare("apng", error);
  if (!context) return false;
  context->width = shape.width;
  context->height = shape.height;
  context->pix_fmt = AV_PIX_FMT_RGB24;
  // Example: at 12 a second, picture 5 has pts 5 and shows at 5/12 s.
  context->time_base = AVRational{shape.rate.den, shape.rate.num};
  context->framerate = AVRational{shape.rate.num, shape.rate.den};
  // No row prediction: for vector pictures its files are the smallest,
  // and it is the fastest (only photographs gain from Paeth's, some 20 %).
  return encoder_.open({{"pred", "none"}}, error);
}

bool ApngFileSink::add(const Picture& picture, std::string& error) {
  FramePtr frame = rgbFrame(picture);
  if (!frame) {
    error = "no memory for a picture";
    return false;
  }
  frame->pts = pictures_++;
  return keepPackets(encoder_, frame.get(), queue_, error);
}

bool ApngFileSink::finish(bool repeat, std::string& error) {
  // The flush comes first so the queue holds every packet; "plays" 0 repeats for ever, 1 plays
  // once, and pictures_ as endPts gives the last picture one frame's time.
  return keepPackets(encoder_, nullptr, queue_, error) &&
         queue_.write(path_, "apng", encoder_.context(), {{"plays", repeat ? "0" : "1"}}, pictures_, error);
}

int64_t GifFileSink::hundredths(int64_t index) const {
  // index / rate seconds, rounded to the nearest hundredth.
  const int64_t num = shape_.rate.num;
  const int64_t den = shape_.rate.den;
  // Adding num before dividing by 2 num rounds half up. Example: rate 12/1, index 5: (1000 + 12) /
  // 24 = 42, for 41.67 hundredths.
  return (index * 200 * den + num) / (2 * num);
}

bool GifFileSink::open(const StreamShape& shape, std::string& error) {
  shape_ = shape;
  if (!palette_.open(shape, error)) return false;
  AVCodecContext* context = encoder_.prepare("gif", error);
  if (!context) return false;
  context->width = shape.width;
  context->height = shape.height;
  context->pix_fmt = AV_PIX_FMT_PAL8;
  context->time_base = AVRational{1, 100};
  context->framerate = AVRational{shape.rate.num, shape.rate.den};
  return encoder_.open({}, error);
}

bool GifFileSink::encodeMapped(std::vector<FramePtr>& frames, std::string& error) {
  for (FramePtr& frame : frames) {
    const int64_t start = hundredths(frame->pts);
    // Example: at 60 a second the starts are 0, 2, 3, 5; 3 is dropped because it is under 2 + 2,
    // and 5 is kept.
    if (lastStart_ >= 0 && start < lastStart_ + ShortestGifDelay) continue;
    lastStart_ = start;
    frame->pts = start;
    if (!keepPackets(encoder_, frame.get(), queue_, error)) return false;
  }
  frames.clear();
  return true;
}

bool GifFileSink::add(const Picture& picture, std::string& error) {
  ++pictures_;
  std::vector<FramePtr> frames;
  // encodeMapped reads each returned frame's pts as a picture index, not as hundredths.
  return palette_.map(picture, frames, error) && encodeMapped(frames, error);
}

bool GifFileSink::finish(bool repeat, std::string& error) {
  std::vector<FramePtr> frames;
  // Frames the palette still holds are encoded before the flush, so they are in the queue when it
  // writes.
  if (!palette_.end(frames, error) || !encodeMapped(frames, error) || !keepPackets(encoder_, nullptr, queue_, error)) {
    return false;
  }
  // The muxer would give the last picture the delay of the one before.
  const int64_t end = hundredths(pictures_);
  // Example: 3 pictures at 12 a second: end = 612 / 24 = 25, last start = 412 / 24 = 17, so
  // final_delay is 8.
  const OptionList options{{"loop", repeat ? "0" : "-1"}, {"final_delay", std::to_string(end - queue_.lastPts())}};
  return queue_.write(path_, "gif", encoder_.context(), options, end, error);
}

}  // namespace lmr::lmrexport
