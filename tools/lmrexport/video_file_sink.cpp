/*
 * Encodes pictures into a video file. open fills the encoder context from the stream shape and the
 * codec, then opens the encoder, the RGB-to-4:2:0 converter and the container. add converts each
 * picture, numbers it with the next timestamp and encodes it, and every packet goes to the
 * container through deliver. finish drains the encoder with a null frame and then closes the
 * container. open must succeed before add, and finish comes last. Encoder name, container and CRF
 * values for each codec come from one table, factsOf.
 */
#include "tools/lmrexport/video_file_sink.h"

namespace lmr::lmrexport {

namespace {

struct CodecFacts {
  const char* encoder;
  const char* container;
  int32_t defaultCrf;
  int32_t maxCrf;
};

// The switch breaks for H264, and the return after it gives the H.264 and MP4 facts.
CodecFacts factsOf(VideoCodec codec) {
  switch (codec) {
    case VideoCodec::Vp9: return {"libvpx-vp9", "webm", 28, 63};
    case VideoCodec::Vp8: return {"libvpx", "webm", 10, 63};
    case VideoCodec::H264: break;
  }
  return {"libx264", "mp4", 18, 51};
}

}  // namespace

// Both read the same table open uses, so a CRF checked against maxCrf matches the encoder chosen.
int32_t defaultCrf(VideoCodec codec) { return factsOf(codec).defaultCrf; }
int32_t maxCrf(VideoCodec codec) { return factsOf(codec).maxCrf; }

VideoFileSink::VideoFileSink(std::string path, VideoSettings settings)
    : path_(std::move(path)), settings_(settings) {}

bool VideoFileSink::open(const StreamShape& shape, std::string& error) {
  const CodecFacts facts = factsOf(settings_.codec);
  AVCodecContext* context = encoder_.prepare(facts.encoder, error);
  if (!context) return false;
  // H.264 in 4:2:0 takes only even sides; VP8 and VP9 take any.
  const bool even = settings_.codec == VideoCodec::H264;
  // Odd sides are rounded up: 551 becomes 552 and 550 stays 550. The converter fills the added
  // column or row.
  context->width = even ? (shape.width + 1) & ~1 : shape.width;
  context->height = even ? (shape.height + 1) & ~1 : shape.height;
  context->pix_fmt = AV_PIX_FMT_YUV420P;
  // The time base is the inverse of the frame rate, so one tick is one frame; a rate of 24/1 gives
  // 1/24. This is why nextPts_ steps by 1.
  context->time_base = AVRational{shape.rate.den, shape.rate.num};
  context->framerate = AVRational{shape.rate.num, shape.rate.den};
  // The same limited-range BT.709 tags the converter writes on each frame.
  context->color_range = AVCOL_RANGE_MPEG;
  context->colorspace = AVCOL_SPC_BT709;
  context->color_primaries = AVCOL_PRI_BT709;
  context->color_trc = AVCOL_TRC_BT709;
  context->thread_count = settings_.threads;
  // Set before encoder_.open, since the encoder reads its flags when it opens.
  if (ContainerWriter::wantsGlobalHeader(facts.container)) context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  // A negative crf takes the codec's default: 18 for H.264 and 28 for VP9.
  const std::string crf = std::to_string(settings_.crf >= 0 ? settings_.crf : facts.defaultCrf);
  OptionList options{{"crf", crf}};
  switch (settings_.codec) {
    case VideoCodec::H264: options.push_back({"preset", "veryfast"}); break;
    case VideoCodec::Vp9:
      // Constant quality needs the bit rate at 0.
      context->bit_rate = 0;
      options.insert(options.end(), {{"deadline", "good"}, {"cpu-used", "4"}, {"row-mt", "1"}});
      break;
    case VideoCodec::Vp8:
      // VP8's CRF is a floor under a bit rate, which is set out of reach.
      context->bit_rate = 50'000'000;
      options.insert(options.end(), {{"deadline", "good"}, {"cpu-used", "4"}});
      break;
  }
  if (!encoder_.open(options, error)) return false;
  // The converter takes the picture size and the possibly larger encoder size, and pads between
  // them.
  if (!converter_.init(shape.width, shape.height, context->width, context->height, error)) return false;
  OptionList muxer;
  // The index first, so that browsers start playing before the whole file
  // has arrived.
  if (settings_.codec == VideoCodec::H264) muxer.push_back({"movflags", "+faststart"});
  // The container gets the opened context, so the encoder must already be open.
  return container_.open(path_, facts.container, context, muxer, error);
}

bool VideoFileSink::deliver(AVPacket* packet, std::string& error) { return container_.write(packet, error); }

bool VideoFileSink::add(const Picture& picture, std::string& error) {
  FramePtr frame = converter_.convert(picture);
  if (!frame) {
    error = "no memory for a video frame";
    return false;
  }
  // Timestamps count frames from 0 in the time base set in open.
  frame->pts = nextPts_++;
  return encoder_.encode(frame.get(), [this](AVPacket* p, std::string& e) { return deliver(p, e); }, error);
}

bool VideoFileSink::finish(bool, std::string& error) {
  // A null frame drains the encoder. Its last packets pass through deliver before the container is
  // finished.
  if (!encoder_.encode(nullptr, [this](AVPacket* p, std::string& e) { return deliver(p, e); }, error)) return false;
  return container_.finish(error);
}

}  // namespace lmr::lmrexport
