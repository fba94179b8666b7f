// A progress bar on a terminal: work done of the work expected, the rate
// and the time left, redrawn in place on standard error at most ten times
// a second. It draws nothing when standard error is not a terminal, so
// logs and pipes stay clean.
#pragma once

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>

namespace lmr::lmrexport {

class ProgressBar {
 public:
  // `unit` names what is counted ("frames", "movies").
  ProgressBar(std::ostream& out, bool enabled, std::string unit);
  // True when standard error is a terminal.
  static bool terminalAttached();

  void update(int64_t done, int64_t total);
  // Clears the bar's line.
  void finish();

  // The bar's text for the figures, without the redraw (for tests).
  static std::string render(int64_t done, int64_t total, double seconds, const std::string& unit);

 private:
  std::ostream& out_;
  bool enabled_;
  std::string unit_;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point lastDrawn_{};
  bool drawn_ = false;
};

}  // namespace lmr::lmrexport
