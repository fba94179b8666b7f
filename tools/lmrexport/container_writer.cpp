/*
 * Writes one encoded stream into an FFmpeg container at a temporary path. open makes the context,
 * copies the encoder's parameters into a new stream, opens the file and writes the header. write
 * moves each packet's times into the stream's time base and interleaves it. finish writes the
 * trailer, closes the file and commits it to its target. close frees the context and runs from the
 * destructor, so a failed open or finish still releases what was made.
 */
#include "tools/lmrexport/container_writer.h"

namespace lmr::lmrexport {

ContainerWriter::~ContainerWriter() { close(); }

void ContainerWriter::close() {
  // close can run again: after the first call format_ is null.
  if (!format_) return;
  // avformat_free_context does not close the I/O handle, so it is closed first.
  if (format_->pb) avio_closep(&format_->pb);
  avformat_free_context(format_);
  format_ = nullptr;
  stream_ = nullptr;
}

bool ContainerWriter::wantsGlobalHeader(const char* formatName) {
  const AVOutputFormat* format = av_guess_format(formatName, nullptr, nullptr);
  return format && (format->flags & AVFMT_GLOBALHEADER);
}

bool ContainerWriter::open(const std::string& target, const char* formatName, const AVCodecContext* encoder,
                           const OptionList& options, std::string& error) {
  // Every write goes to the temporary path; `target` is used only in messages and by commit.
  file_ = std::make_unique<TemporaryOutput>(target);
  int result = avformat_alloc_output_context2(&format_, nullptr, formatName, file_->path().c_str());
  if (result < 0 || !format_) {
    error = std::string("FFmpeg here cannot write ") + formatName + ": " + ffmpegError(result);
    return false;
  }
  stream_ = avformat_new_stream(format_, nullptr);
  // The stream's codec parameters are copied from the encoder as they stand at this call.
  if (!stream_ || avcodec_parameters_from_context(stream_->codecpar, encoder) < 0) {
    error = "no memory for the output stream";
    return false;
  }
  // avformat_write_header may replace the stream's time base with the muxer's own. The encoder's
  // time base is therefore kept here, for write to rescale from.
  encoderTimeBase_ = encoder->time_base;
  stream_->time_base = encoder->time_base;
  stream_->avg_frame_rate = encoder->framerate;
  result = avio_open(&format_->pb, file_->path().c_str(), AVIO_FLAG_WRITE);
  if (result < 0) {
    error = "cannot write " + target + ": " + ffmpegError(result);
    return false;
  }
  // Options the muxer does not use are left in the dictionary and freed without complaint.
  AVDictionary* dictionary = nullptr;
  for (const auto& [name, value] : options) av_dict_set(&dictionary, name.c_str(), value.c_str(), 0);
  result = avformat_write_header(format_, &dictionary);
  av_dict_free(&dictionary);
  if (result < 0) {
    error = "cannot write " + target + ": " + ffmpegError(result);
    return false;
  }
  return true;
}

bool ContainerWriter::write(AVPacket* packet, std::string& error) {
  av_packet_rescale_ts(packet, encoderTimeBase_, stream_->time_base);
  packet->stream_index = stream_->index;
  const int result = av_interleaved_write_frame(format_, packet);
  if (result < 0) {
    error = "cannot write " + file_->target() + ": " + ffmpegError(result);
    return false;
  }
  return true;
}

bool ContainerWriter::finish(std::string& error) {
  // Write errors held in the I/O buffer show up only after a flush, through pb->error. The result
  // of closing counts only if nothing failed before it, so the first error is the one reported.
  int result = av_write_trailer(format_);
  if (result >= 0 && format_->pb) {
    avio_flush(format_->pb);
    result = format_->pb->error;
  }
  if (format_->pb) {
    const int closed = avio_closep(&format_->pb);
    if (result >= 0) result = closed;
  }
  // On failure the context is not freed here; the destructor's close frees it. Commit runs only
  // after the file closed cleanly.
  if (result < 0) {
    error = "cannot write " + file_->target() + ": " + ffmpegError(result);
    return false;
  }
  close();
  return file_->commit(error);
}

}  // namespace lmr::lmrexport
