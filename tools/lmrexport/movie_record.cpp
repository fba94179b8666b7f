/*
 * Turns an export's result into a report record, and moves records to and from a line-based text
 * form. describeExport maps exit statuses and pass endings to words through statusWord and
 * endingWord, and maps the 8.8 rate to a decimal through rateText. serializeRecord writes one
 * NAME<tab>VALUE line per field and one line per output, escaping values so each stays on its line
 * and in its field. parseRecord splits and unescapes each line into a fresh record, and refuses
 * any line it does not know.
 */
#include "tools/lmrexport/movie_record.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "tools/lmr2png/frame_render.h"
#include "tools/lmrexport/exit_status.h"

namespace lmr::lmrexport {

const char* const StatusWritten = "written";
const char* const StatusEndedEarly = "ended early";
const char* const StatusNotAMovie = "not a movie";
const char* const StatusCannotWrite = "cannot write";
const char* const StatusFailed = "failed";

const char* statusWord(int exitStatus) {
  switch (exitStatus) {
    case ExitWritten: return StatusWritten;
    case ExitEndedEarly: return StatusEndedEarly;
    case ExitNotAMovie: return StatusNotAMovie;
    case ExitCannotWrite: return StatusCannotWrite;
    default: return StatusFailed;
  }
}

// A timed-out pass reads as "time limit" whatever its ending. An interrupted one, where the
// callback asked for no more pictures, reads as "range".
const char* endingWord(PassEnding ending, bool timedOut) {
  if (timedOut) return "time limit";
  switch (ending) {
    case PassEnding::LastFrame: return "end";
    case PassEnding::Stopped: return "stopped";
    case PassEnding::Cut: return "cut";
    case PassEnding::DataEnded: return "data ended";
    case PassEnding::Interrupted: break;
  }
  return "range";
}

// The top bits are the whole part and the low 8 bits the fraction. For 0x0C80 the whole part is
// 12, then 128 × 10 = 1280 gives the digit 5 and the remainder 0, so the text is "12.5". Each ×10
// removes a factor 2 from the 256 denominator, so at most eight digits come.
std::string rateText(uint32_t rate) {
  std::string text = std::to_string(rate >> 8);
  uint32_t fraction = rate & 255;
  if (fraction == 0) return text;
  text += '.';
  // Each step brings one exact decimal digit of fraction / 256.
  while (fraction != 0) {
    fraction *= 10;
    text += static_cast<char>('0' + (fraction >> 8));
    fraction &= 255;
  }
  return text;
}

void describeExport(const ExportResult& result, MovieRecord& record) {
  record.status = statusWord(result.status);
  const MovieFacts& facts = result.facts;
  record.bytes = facts.fileBytes;
  if (result.read && facts.load.fileLength >= 0) {
    record.version = facts.version;
  }
  // Frame size, rate, counts and ending are filled only for a renderable movie; for anything else
  // they keep the record's defaults, so ending stays empty.
  if (result.read && facts.isMovie()) {
    const lmr2png::ImageSize size = lmr2png::defaultImageSize(facts.frameRect);
    record.width = size.width;
    record.height = size.height;
    record.rate = rateText(facts.rate);
    record.framesDeclared = facts.declaredFrames;
    record.framesPlayed = result.pictures;
    record.ending = endingWord(result.ending, result.timedOut);
  }
  std::string error = result.error;
  for (const std::string& warning : result.warnings) error += (error.empty() ? "" : "; ") + warning;
  record.error = error;
  std::string note;
  for (const std::string& text : result.notes) note += (note.empty() ? "" : "; ") + text;
  record.note = note;
}

namespace {

std::string escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

// A backslash takes the next character as it is unless that is t, n or r, so an escaped backslash
// gives one backslash. A lone backslash at the very end is kept.
std::string unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char c = text[++i];
    out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
  }
  return out;
}

// On the last piece tab is npos, so substr takes the rest of the line. A line without tabs gives
// one field.
std::vector<std::string> splitTabs(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t tab = line.find('\t', start);
    fields.push_back(unescape(line.substr(start, tab - start)));
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

bool toInt(const std::string& text, int64_t& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  out = std::strtoll(text.c_str(), &end, 10);
  return end == text.c_str() + text.size();
}

}  // namespace

std::string serializeRecord(const MovieRecord& r) {
  std::ostringstream out;
  out << "path\t" << escape(r.path) << "\n"
      << "bytes\t" << r.bytes << "\n"
      << "version\t" << r.version << "\n"
      << "width\t" << r.width << "\n"
      << "height\t" << r.height << "\n"
      << "rate\t" << escape(r.rate) << "\n"
      << "framesDeclared\t" << r.framesDeclared << "\n"
      << "framesPlayed\t" << r.framesPlayed << "\n"
      << "status\t" << escape(r.status) << "\n"
      << "ending\t" << escape(r.ending) << "\n"
      << "error\t" << escape(r.error) << "\n"
      << "note\t" << escape(r.note) << "\n";
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.3f", r.seconds);
  out << "seconds\t" << seconds << "\n";
  for (const OutputRecord& o : r.outputs) {
    out << "output\t" << escape(o.format) << "\t" << escape(o.path) << "\t" << o.bytes << "\n";
  }
  return out.str();
}

// The record is reset first, so names absent from the text keep their defaults. A line without a
// tab, a blank one included, fails the whole parse. A repeated name overwrites, except output,
// which appends.
bool parseRecord(const std::string& text, MovieRecord& r) {
  r = MovieRecord{};
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    const std::vector<std::string> f = splitTabs(line);
    if (f.size() < 2) return false;
    const std::string& name = f[0];
    int64_t number = 0;
    const bool numeric = toInt(f[1], number);
    // Text fields come before the number check, so they may be empty. An output line with four
    // fields and whole-number bytes is added; any other output line falls through and, matching no
    // numeric name, is refused.
    if (name == "path") r.path = f[1];
    else if (name == "rate") r.rate = f[1];
    else if (name == "status") r.status = f[1];
    else if (name == "ending") r.ending = f[1];
    else if (name == "error") r.error = f[1];
    else if (name == "note") r.note = f[1];
    else if (name == "seconds") r.seconds = std::strtod(f[1].c_str(), nullptr);
    else if (name == "output" && f.size() == 4 && toInt(f[3], number)) r.outputs.push_back({f[1], f[2], number});
    else if (!numeric) return false;
    else if (name == "bytes") r.bytes = number;
    else if (name == "version") r.version = static_cast<int32_t>(number);
    else if (name == "width") r.width = static_cast<int32_t>(number);
    else if (name == "height") r.height = static_cast<int32_t>(number);
    else if (name == "framesDeclared") r.framesDeclared = static_cast<int32_t>(number);
    else if (name == "framesPlayed") r.framesPlayed = static_cast<int32_t>(number);
    else return false;
  }
  // Text without a status line, empty text included, is refused.
  return !r.status.empty();
}

}  // namespace lmr::lmrexport
