/*
 * Converts RGB24 pictures into YUV 4:2:0 frames with libswscale. init checks and stores the
 * picture and frame sizes, and builds a scaler of one size that maps full-range RGB to
 * limited-range BT.709. convert checks each picture against those sizes, repeats the last column
 * and row up to the frame size when needed, and scales into a new frame. convert gives frames only
 * after init has succeeded.
 */
#include "tools/lmrexport/yuv_conversion.h"

#include <cstring>

namespace lmr::lmrexport {

bool Yuv420Converter::init(int32_t width, int32_t height, int32_t frameWidth, int32_t frameHeight,
                           std::string& error) {
  // The frame may only be larger than the picture; for example, a 551 x 401 picture goes into a
  // 552 x 402 frame.
  if (width <= 0 || height <= 0 || frameWidth < width || frameHeight < height) {
    error = "bad picture size for 4:2:0 conversion";
    return false;
  }
  width_ = width;
  height_ = height;
  frameWidth_ = frameWidth;
  frameHeight_ = frameHeight;
  // Same size in and out: only the chroma is filtered, by the flags'
  // kernel; accurate rounding keeps flat colours at their exact values.
  scaler_.reset(sws_getContext(frameWidth, frameHeight, AV_PIX_FMT_RGB24, frameWidth, frameHeight, AV_PIX_FMT_YUV420P,
                               SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INP, nullptr, nullptr, nullptr));
  if (!scaler_) {
    error = "the colour converter cannot be made";
    return false;
  }
  const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
  // Source: full-range RGB; destination: limited-range BT.709.
  sws_setColorspaceDetails(scaler_.get(), bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);
  return true;
}

FramePtr Yuv420Converter::convert(const Picture& picture) {
  // Null before a successful init, or when the picture's sides or byte count (width x height x 3)
  // differ from init's.
  if (!scaler_ || picture.width != width_ || picture.height != height_ ||
      picture.rgb.size() != static_cast<size_t>(width_) * static_cast<size_t>(height_) * 3) {
    return nullptr;
  }
  FramePtr frame = makeFrame(AV_PIX_FMT_YUV420P, frameWidth_, frameHeight_);
  if (!frame) return nullptr;
  const uint8_t* source = picture.rgb.data();
  if (frameWidth_ != width_ || frameHeight_ != height_) {
    const size_t row = static_cast<size_t>(frameWidth_) * 3;
    // The buffer is kept between calls; the frame size is fixed by init, so it is sized once.
    padded_.resize(row * static_cast<size_t>(frameHeight_));
    for (int32_t y = 0; y < frameHeight_; ++y) {
      // Rows below the picture copy its last row: for a 401-row picture in a 402-row frame, row
      // 401 repeats row 400.
      const uint8_t* from = picture.rgb.data() + static_cast<size_t>(y < height_ ? y : height_ - 1) * width_ * 3;
      uint8_t* to = padded_.data() + static_cast<size_t>(y) * row;
      std::memcpy(to, from, static_cast<size_t>(width_) * 3);
      // Added columns repeat the row's last pixel.
      for (int32_t x = width_; x < frameWidth_; ++x) std::memcpy(to + x * 3, from + (width_ - 1) * 3, 3);
    }
    source = padded_.data();
  }
  const uint8_t* planes[1] = {source};
  // One packed plane. When no padding was needed, frameWidth_ equals width_, so this stride fits
  // the picture too.
  const int strides[1] = {frameWidth_ * 3};
  sws_scale(scaler_.get(), planes, strides, 0, frameHeight_, frame->data, frame->linesize);
  frame->color_range = AVCOL_RANGE_MPEG;
  frame->colorspace = AVCOL_SPC_BT709;
  frame->color_primaries = AVCOL_PRI_BT709;
  frame->color_trc = AVCOL_TRC_BT709;
  return frame;
}

}  // namespace lmr::lmrexport
