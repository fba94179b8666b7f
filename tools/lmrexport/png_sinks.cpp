/*
 * Turns pictures into PNG files. NumberedName reads and formats a printf-like name that holds one
 * frame number. PosterSink keeps the latest picture it is given and writes it as one PNG at
 * finish. PngSequenceSink writes each picture as it arrives, under the next number. With a whole
 * folder, the sequence writes into a TemporaryOutput folder, which open creates and finish renames
 * over the target.
 */
#include "tools/lmrexport/png_sinks.h"

#include <filesystem>
#include <system_error>

#include "tools/png/png_file.h"

namespace lmr::lmrexport {

std::string NumberedName::format(int64_t number) const {
  std::string digitsText = std::to_string(number);
  // Padding only widens the number: 7 with 4 digits gives "0007", while 12345 with 4 digits stays
  // "12345".
  if (static_cast<int32_t>(digitsText.size()) < digits) digitsText.insert(0, digits - digitsText.size(), '0');
  return prefix + digitsText + suffix;
}

bool NumberedName::parse(const std::string& pattern, NumberedName& out) {
  out = NumberedName{};
  bool found = false;
  // part points at the prefix until the placeholder has been read, then at the suffix, so literal
  // characters land on the correct side of the number.
  std::string* part = &out.prefix;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%') {
      *part += pattern[i];
      continue;
    }
    if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
      *part += '%';
      ++i;
      continue;
    }
    if (found) return false;
    size_t j = i + 1;
    int32_t digits = 1;
    // Only a zero followed by a single digit from 1 to 9 sets a width. "%04d" gives 4. "%010d"
    // leaves j on the '1' and fails the 'd' test below, and "%4d" fails there too.
    if (j + 1 < pattern.size() && pattern[j] == '0' && pattern[j + 1] >= '1' && pattern[j + 1] <= '9') {
      digits = pattern[j + 1] - '0';
      j += 2;
    }
    // A '%' at the very end, or one followed by anything other than an optional width and then
    // 'd', makes the whole pattern invalid.
    if (j >= pattern.size() || pattern[j] != 'd') return false;
    out.digits = digits;
    found = true;
    part = &out.suffix;
    i = j;
  }
  return found;
}

bool PosterSink::add(const Picture& picture, std::string&) {
  picture_ = picture;
  kept_ = true;
  return true;
}

bool PosterSink::finish(bool, std::string& error) {
  if (!kept_) {
    error = "no picture for " + path_;
    return false;
  }
  return png::writeRgbPng(path_, picture_.width, picture_.height, picture_.rgb, error);
}

PngSequenceSink::PngSequenceSink(std::string folder, NumberedName names, int64_t firstNumber, bool wholeFolder)
    : folder_(std::move(folder)), names_(std::move(names)), next_(firstNumber) {
  if (wholeFolder) wholeFolder_ = std::make_unique<TemporaryOutput>(folder_);
}

bool PngSequenceSink::open(const StreamShape&, std::string& error) {
  if (!wholeFolder_) return true;
  std::error_code code;
  std::filesystem::create_directory(wholeFolder_->path(), code);
  if (code) {
    error = "cannot write " + folder_ + ": " + code.message();
    return false;
  }
  return true;
}

bool PngSequenceSink::add(const Picture& picture, std::string& error) {
  // Without a whole folder, pictures go straight into folder_, which this sink never creates.
  const std::filesystem::path folder = wholeFolder_ ? wholeFolder_->path() : folder_;
  // next_ advances even when the write fails, so the following picture keeps its own frame number.
  const std::string path = (folder / names_.format(next_++)).string();
  return png::writeRgbPng(path, picture.width, picture.height, picture.rgb, error);
}

bool PngSequenceSink::finish(bool, std::string& error) { return !wholeFolder_ || wholeFolder_->commit(error); }

}  // namespace lmr::lmrexport
