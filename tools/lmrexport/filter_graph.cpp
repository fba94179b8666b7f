/*
 * Builds an FFmpeg filter graph with one buffer source for each labelled input and a buffersink
 * named "out", parses the description between them and configures the graph. After build, push
 * feeds a source and pull drains the sink; a null push ends that input. The sources and the sink
 * are owned by graph_, so a rebuild or destruction frees them all.
 */
#include "tools/lmrexport/filter_graph.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
}

namespace lmr::lmrexport {

namespace {

// Frees the list of open ends on every early return.
struct InOutFree {
  void operator()(AVFilterInOut* list) const { avfilter_inout_free(&list); }
};

// For 320 x 240 RGB24 with time base 1/18 this gives
// "video_size=320x240:pix_fmt=N:time_base=1/18:pixel_aspect=1/1", where N is the pixel format's
// enum value as an integer.
std::string sourceArguments(const FilterInput& input) {
  return "video_size=" + std::to_string(input.width) + "x" + std::to_string(input.height) +
         ":pix_fmt=" + std::to_string(input.format) + ":time_base=" + std::to_string(input.timeBase.num) + "/" +
         std::to_string(input.timeBase.den) + ":pixel_aspect=1/1";
}

}  // namespace

bool FilterGraph::build(const std::string& description, const std::vector<FilterInput>& inputs,
                        std::string& error) {
  // Resetting frees any earlier graph with its filters, and sources_ is cleared below, so build
  // can run again.
  graph_.reset(avfilter_graph_alloc());
  if (!graph_) {
    error = "no memory for the filter graph";
    return false;
  }
  // One thread: exports run side by side in a batch, one a core.
  graph_->nb_threads = 1;
  // The graph's open ends: its inputs are our sources' outputs.
  std::unique_ptr<AVFilterInOut, InOutFree> openInputs;
  sources_.clear();
  for (const FilterInput& input : inputs) {
    AVFilterContext* source = nullptr;
    int result = avfilter_graph_create_filter(&source, avfilter_get_by_name("buffer"), input.label.c_str(),
                                              sourceArguments(input).c_str(), nullptr, graph_.get());
    AVFilterInOut* end = avfilter_inout_alloc();
    // The end is freed here; a source that was already made belongs to the graph and goes with it.
    if (result < 0 || !end) {
      avfilter_inout_free(&end);
      error = "the filter graph cannot be made: " + ffmpegError(result);
      return false;
    }
    // The name must match the input's label in the description, because parsing links open ends by
    // name.
    end->name = av_strdup(input.label.c_str());
    end->filter_ctx = source;
    end->pad_idx = 0;
    // Each new end goes to the front, so the list runs in reverse order; matching by name makes
    // that order harmless.
    end->next = openInputs.release();
    openInputs.reset(end);
    sources_.push_back(source);
  }
  // The description must end in "[out]", since the sink's open end is given that name.
  int result =
      avfilter_graph_create_filter(&sink_, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr, graph_.get());
  std::unique_ptr<AVFilterInOut, InOutFree> openOutput(avfilter_inout_alloc());
  if (result < 0 || !openOutput) {
    error = "the filter graph cannot be made: " + ffmpegError(result);
    return false;
  }
  openOutput->name = av_strdup("out");
  openOutput->filter_ctx = sink_;
  openOutput->pad_idx = 0;
  // Seen from the description, our sources are open outputs that feed its inputs and the sink is
  // an open input. So the sources go in FFmpeg's outputs argument and the sink in its inputs
  // argument.
  AVFilterInOut* graphOutputs = openInputs.release();
  AVFilterInOut* graphInputs = openOutput.release();
  result = avfilter_graph_parse_ptr(graph_.get(), description.c_str(), &graphInputs, &graphOutputs, nullptr);
  // Parsing hands back whatever ends it left unlinked; they are freed either way.
  avfilter_inout_free(&graphInputs);
  avfilter_inout_free(&graphOutputs);
  // Configuring runs only after a clean parse; it links the filters and settles their formats.
  if (result >= 0) result = avfilter_graph_config(graph_.get(), nullptr);
  if (result < 0) {
    error = "the filter graph \"" + description + "\" cannot be made: " + ffmpegError(result);
    return false;
  }
  return true;
}

bool FilterGraph::push(size_t index, const AVFrame* frame, std::string& error) {
  // write_frame takes its own reference, so the caller keeps its frame. A null added frame marks
  // the end of that input. at() throws on an index with no source.
  const int result = frame ? av_buffersrc_write_frame(sources_.at(index), frame)
                           : av_buffersrc_add_frame(sources_.at(index), nullptr);
  if (result < 0) {
    error = "the filter graph failed: " + ffmpegError(result);
    return false;
  }
  return true;
}

bool FilterGraph::pull(std::vector<FramePtr>& out, std::string& error) {
  // Each pass allocates a fresh frame. EAGAIN (more input needed) and EOF both end the loop with
  // success, and the unused frame is freed by its handle.
  for (;;) {
    FramePtr frame(av_frame_alloc());
    if (!frame) {
      error = "no memory for a filtered frame";
      return false;
    }
    const int result = av_buffersink_get_frame(sink_, frame.get());
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return true;
    if (result < 0) {
      error = "the filter graph failed: " + ffmpegError(result);
      return false;
    }
    out.push_back(std::move(frame));
  }
}

}  // namespace lmr::lmrexport
