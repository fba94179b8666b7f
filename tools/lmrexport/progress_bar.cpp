/*
 * Draws a one-line text progress bar. render builds the text from the counts and the elapsed
 * seconds. update limits how often it redraws, then writes that text after a carriage return and
 * an erase-line sequence. finish erases the line. The start time is taken at construction, so the
 * rate counts from then.
 */
#include "tools/lmrexport/progress_bar.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace lmr::lmrexport {

namespace {

constexpr int BarWidth = 30;

std::string clockText(double seconds) {
  // Rounds to whole seconds: 3725.4 gives "1:02:05", and 65 gives "1:05".
  const int64_t s = static_cast<int64_t>(seconds + 0.5);
  char text[32];
  if (s >= 3600) {
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(s / 3600),
                  static_cast<long long>(s / 60 % 60), static_cast<long long>(s % 60));
  } else {
    std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(s / 60), static_cast<long long>(s % 60));
  }
  return text;
}

}  // namespace

ProgressBar::ProgressBar(std::ostream& out, bool enabled, std::string unit)
    : out_(out), enabled_(enabled), unit_(std::move(unit)), start_(std::chrono::steady_clock::now()) {}

bool ProgressBar::terminalAttached() { return isatty(STDERR_FILENO) == 1; }

std::string ProgressBar::render(int64_t done, int64_t total, double seconds, const std::string& unit) {
  // A done count above the total raises the total, so the bar never overfills; a total of 0 leaves
  // it empty.
  total = std::max(total, done);
  // For example, 5 done of 20 gives 5*30/20 = 7 '#' characters and 23 dots.
  const int filled = total > 0 ? static_cast<int>(done * BarWidth / total) : 0;
  std::string text = "[" + std::string(filled, '#') + std::string(BarWidth - filled, '.') + "] ";
  text += std::to_string(done) + "/" + std::to_string(total) + " " + unit;
  if (seconds > 0 && done > 0) {
    // Time left assumes the average rate so far: 50 of 200 done in 10 s is 5/s, which gives "0:30
    // left".
    const double rate = done / seconds;
    char figure[32];
    std::snprintf(figure, sizeof figure, "  %.1f %s/s", rate, unit.c_str());
    text += figure;
    text += "  " + clockText((total - done) / rate) + " left";
  }
  return text;
}

void ProgressBar::update(int64_t done, int64_t total) {
  if (!enabled_) return;
  const auto now = std::chrono::steady_clock::now();
  // Redraws come at least 100 ms apart, except one where done reaches the total, which always
  // draws so the final figures show.
  if (drawn_ && now - lastDrawn_ < std::chrono::milliseconds(100) && done < total) return;
  lastDrawn_ = now;
  drawn_ = true;
  const double seconds = std::chrono::duration<double>(now - start_).count();
  // \r and the line erased: the bar redraws in place.
  out_ << "\r\033[K" << render(done, total, seconds, unit_) << std::flush;
}

void ProgressBar::finish() {
  if (!enabled_ || !drawn_) return;
  out_ << "\r\033[K" << std::flush;
  drawn_ = false;
}

}  // namespace lmr::lmrexport
