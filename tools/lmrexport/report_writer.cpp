/*
 * Turns batch results into CSV lines and JSON lines and writes them to disk. csvField and
 * jsonString escape text. csvHeader and csvLine produce matching columns for a list of format
 * names. jsonLine produces one object per record. writeReport joins all the records and writes
 * both files through TemporaryOutput. An output counts as written only when its byte count is zero
 * or more.
 */
#include "tools/lmrexport/report_writer.h"

#include <cstdio>
#include <fstream>

#include "tools/lmrexport/temporary_output.h"

namespace lmr::lmrexport {

namespace {

std::string csvField(const std::string& text) {
  // A field is quoted only when it holds a comma, a quote, CR or LF; inside the quotes each quote
  // is doubled, so a"b becomes "a""b".
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string secondsText(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", seconds);
  return text;
}

// The length of the UTF-8 sequence at text[i], or 0 when it is not one.
size_t utf8Length(const std::string& text, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  // C2 to DF start a two-byte sequence, E0 to EF a three-byte one, and F0 to F4 a four-byte one. A
  // byte below C2 gives 0.
  size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
  // A sequence cut off by the end of the text does not count as one.
  if (length == 0 || i + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    // Each byte after the lead must have the form 10xxxxxx.
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
  }
  return length;
}

// A JSON string. File names are bytes: one that is not UTF-8 keeps each
// stray byte as the character of that number (Latin-1), so no report
// line is ever invalid JSON.
std::string jsonString(const std::string& text) {
  std::string out = "\"";
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (const size_t length = utf8Length(text, i)) {
      out += text.substr(i, length);
      i += length - 1;
    } else {
      // A stray byte becomes the two-byte UTF-8 form of the character with that number: 0xE9 gives
      // C3 A9.
      out += static_cast<char>(0xC0 | c >> 6);
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out + "\"";
}

// Returns the first output with that format name, or none when the record has no such output.
const OutputRecord* findOutput(const MovieRecord& record, const std::string& format) {
  for (const OutputRecord& output : record.outputs) {
    if (output.format == format) return &output;
  }
  return nullptr;
}

bool writeText(const std::string& path, const std::string& text, std::string& error) {
  TemporaryOutput file(path);
  {
    // Binary mode keeps the text's line ends exactly as they are.
    std::ofstream out(file.path(), std::ios::binary | std::ios::trunc);
    out << text;
    out.flush();
    // The check comes after the flush, so a failed write is caught before the rename, not only a
    // failed open.
    if (!out) {
      error = "cannot write " + path;
      return false;
    }
  }
  // The stream is already closed when the block above ends. On an early return, the
  // TemporaryOutput destructor removes the partial file instead.
  return file.commit(error);
}

}  // namespace

std::string csvHeader(const std::vector<std::string>& formats) {
  std::string header = "path,bytes,version,width,height,rate,frames_declared,frames_played,status,ending";
  // Each format adds two columns: the output's path and its size.
  for (const std::string& format : formats) header += "," + format + "," + format + "_bytes";
  return header + ",error,note,seconds\n";
}

std::string csvLine(const MovieRecord& r, const std::vector<std::string>& formats) {
  // A version below zero becomes an empty field. The rate text goes in as it stands, unquoted.
  std::string line = csvField(r.path) + "," + std::to_string(r.bytes) + "," +
                     (r.version >= 0 ? std::to_string(r.version) : "") + "," + std::to_string(r.width) + "," +
                     std::to_string(r.height) + "," + r.rate + "," + std::to_string(r.framesDeclared) + "," +
                     std::to_string(r.framesPlayed) + "," + csvField(r.status) + "," + csvField(r.ending);
  for (const std::string& format : formats) {
    const OutputRecord* output = findOutput(r, format);
    // A missing or unwritten output leaves both of its columns empty, which keeps every line
    // aligned with the header.
    const bool written = output && output->bytes >= 0;
    line += "," + (written ? csvField(output->path) : "") + "," + (written ? std::to_string(output->bytes) : "");
  }
  return line + "," + csvField(r.error) + "," + csvField(r.note) + "," + secondsText(r.seconds) + "\n";
}

std::string jsonLine(const MovieRecord& r) {
  // A version below zero, an empty rate and an empty ending become null. The rate text is inserted
  // unquoted, as a JSON number.
  std::string line = "{\"path\":" + jsonString(r.path) + ",\"bytes\":" + std::to_string(r.bytes) +
                     ",\"version\":" + (r.version >= 0 ? std::to_string(r.version) : "null") +
                     ",\"width\":" + std::to_string(r.width) + ",\"height\":" + std::to_string(r.height) +
                     ",\"rate\":" + (r.rate.empty() ? "null" : r.rate) +
                     ",\"frames_declared\":" + std::to_string(r.framesDeclared) +
                     ",\"frames_played\":" + std::to_string(r.framesPlayed) + ",\"status\":" + jsonString(r.status) +
                     ",\"ending\":" + (r.ending.empty() ? "null" : jsonString(r.ending)) + ",\"outputs\":[";
  bool first = true;
  for (const OutputRecord& output : r.outputs) {
    // Unwritten outputs are left out of the array entirely, so it can be shorter than the record's
    // outputs.
    if (output.bytes < 0) continue;
    line += std::string(first ? "" : ",") + "{\"format\":" + jsonString(output.format) +
            ",\"path\":" + jsonString(output.path) + ",\"bytes\":" + std::to_string(output.bytes) + "}";
    first = false;
  }
  return line + "],\"error\":" + (r.error.empty() ? "null" : jsonString(r.error)) +
         ",\"note\":" + (r.note.empty() ? "null" : jsonString(r.note)) + ",\"seconds\":" + secondsText(r.seconds) +
         "}\n";
}

bool writeReport(const std::string& csvPath, const std::string& jsonPath, const std::vector<MovieRecord>& records,
                 const std::vector<std::string>& formats, bool header, std::string& error) {
  std::string csv = header ? csvHeader(formats) : "";
  std::string json;
  for (const MovieRecord& record : records) {
    csv += csvLine(record, formats);
    json += jsonLine(record);
  }
  // The CSV is written first; if it fails, the JSON file is not attempted and the error names the
  // CSV.
  return writeText(csvPath, csv, error) && writeText(jsonPath, json, error);
}

}  // namespace lmr::lmrexport
