/*
 * Turns lmr2png's command line into an Options value, and holds the usage and help texts printed
 * for it. parseArguments reads each argument through readCommandWord, which sorts it into help,
 * the movie path, or an option whose value may follow an '='. Each option is matched against a
 * fixed table of eight names, refused when repeated, and its value checked by parseCount,
 * parseSize, parseColor or parseAlign. Scale mode and alignment are gathered apart and joined into
 * viewFlags after the loop. The first error stops the parse and leaves its message in error.
 */
#include "tools/lmr2png/options.h"

#include <cctype>

#include "player/engine/view_matrix.h"
#include "player/render/offscreen.h"

namespace lmr::lmr2png {

const char* const UsageLine =
    "Usage: lmr2png MOVIE.lmr -o OUT.png [--frame N] [--size WxH] [--quality low|high|best]\n"
    "               [--format 0-7] [--scale showall|noborder|exactfit] [--salign LRTB]\n"
    "               [--bgcolor RRGGBB]\n"
    "       lmr2png --help\n";

const char* const HelpText = R"(lmr2png: renders one frame of a movie into a PNG picture, through the
player's own engine and renderer.

Usage: lmr2png MOVIE.lmr -o OUT.png [options]

  -o OUT.png        the picture to write (8-bit RGB). It is written to a
                    temporary file beside it and renamed when complete, so
                    a failed run never leaves half a picture.
  --frame N         the frame to show, counted from 0 (default 0). The
                    movie's tags are executed up to the end of frame N; the
                    frames' actions are not run.
  --size WxH        picture size in pixels, 1 to 8000 on each side. Default:
                    the movie's frame rectangle at 20 movie units a pixel
                    (rounded up, at least 1x1; a larger frame is scaled down
                    to 8000 pixels on its longer side).
  --quality Q       low: whole pixels, no anti-aliasing. high (default):
                    anti-aliased. best: anti-aliased, and bitmaps stay
                    smoothed even in movies of several frames (at high
                    quality the player trades smoothing for speed there).
  --format F        the offscreen pixel format rendered into (default 7):
                      0  1 bit, black and white
                      1  2 bits, four greys (00, 55, AA, FF)
                      2  4 bits, sixteen greys
                      3  8 bits, the 216-colour cube
                      4  16 bits 5-5-5      5  16 bits 5-6-5
                      6  24 bits            7  32 bits
                    The picture shows what the offscreen holds: palette
                    formats through their colours, 16-bit channels widened.
  --scale MODE      how the frame fits the picture: showall (default, the
                    whole frame with borders), noborder (the picture filled,
                    the frame cropped), exactfit (stretched).
  --salign LRTB     alignment, any of the letters L, R, T, B (e.g. LT);
                    left wins over right, top over bottom; default centred.
  --bgcolor RRGGBB  background colour, as the page's bgcolor parameter sets
                    it: it wins over the movie's own background tags. Like
                    that parameter, FFFFFF (the initial white) stores
                    nothing, so the movie's background then applies.

Exit status:
  0  the picture was written
  3  the picture was written, but frame N was not reached: the movie ended
     or its data ran out; the picture shows the last complete frame (or the
     part of frame 0 that is there) and standard error says which
  1  nothing written: the movie cannot be read, is not a movie, or the
     picture cannot be written
  2  nothing written: the command line is wrong
)";

bool parseCount(const std::string& text, int32_t max, int32_t& out) {
  // At most ten digits keeps the value within int64_t before the max check: 9999999999 fits.
  // Signs, spaces and empty text are refused.
  if (text.empty() || text.size() > 10) return false;
  int64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  // With max no larger than INT32_MAX, the cast below keeps the value exactly.
  if (v > max) return false;
  out = static_cast<int32_t>(v);
  return true;
}

bool parseSize(const std::string& text, int32_t& width, int32_t& height) {
  // The first 'x' or 'X' splits the text: "640x480" gives 640 and 480. "x480" fails, since an
  // empty width fails parseCount, and a side of 0 fails the final checks.
  const size_t x = text.find_first_of("xX");
  if (x == std::string::npos) return false;
  return parseCount(text.substr(0, x), MaxImageSide, width) &&
         parseCount(text.substr(x + 1), MaxImageSide, height) && width > 0 && height > 0;
}

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool parseColor(std::string text, PackedColor& out) {
  // A leading '#' is dropped, so "#FF8000" and "FF8000" parse alike.
  if (!text.empty() && text[0] == '#') text.erase(0, 1);
  if (text.size() != 6) return false;
  uint32_t v = 0;
  for (char c : text) {
    const int digit = hexDigit(c);
    if (digit < 0) return false;
    v = v << 4 | static_cast<uint32_t>(digit);
  }
  // v holds the digits as 0xRRGGBB: for FF8000, v >> 16 gives red 0xFF.
  out = packColor(v >> 16, v >> 8, v);
  return true;
}

bool parseAlign(const std::string& text, uint32_t& flags) {
  // Cleared first, so empty text gives no alignment flags, which the help calls centred. Letters
  // match in either case and may repeat.
  flags = 0;
  for (char c : text) {
    switch (std::toupper(static_cast<unsigned char>(c))) {
      case 'L': flags |= AlignLeft; break;
      case 'R': flags |= AlignRight; break;
      case 'T': flags |= AlignTop; break;
      case 'B': flags |= AlignBottom; break;
      default: return false;
    }
  }
  return true;
}

// "--help" and "-h" ask for help. A word not starting with '-', or an empty one, is the movie
// path, refused once a path is set. Anything else is an option word. Only a "--" word is split at
// its first '=': "-o=x" keeps its '=' in the name and is not found in the table.
CommandWord readCommandWord(const std::string& text, std::string& moviePath, std::string& error) {
  CommandWord word;
  if (text == "--help" || text == "-h") {
    word.kind = WordKind::Help;
  } else if (text.empty() || text[0] != '-') {
    word.kind = WordKind::Movie;
    if (!moviePath.empty()) {
      error = "more than one movie given: " + moviePath + ", " + text;
      word.kind = WordKind::Refused;
    } else {
      moviePath = text;
    }
  } else {
    word.name = text;
    const size_t equals = text.find('=');
    if (text.compare(0, 2, "--") == 0 && equals != std::string::npos) {
      word.value = text.substr(equals + 1);
      word.name.erase(equals);
      word.hasValue = true;
    }
  }
  return word;
}

bool parseArguments(const std::vector<std::string>& args, Options& out, std::string& error) {
  // Reset, so defaults hold for every field this parse does not set.
  out = Options{};
  // Indexed like names below, so each option can be given once.
  bool seen[8] = {};  // -o, --frame, --size, --quality, --format, --scale, --salign, --bgcolor
  // Both feed the single viewFlags word, so they are combined only after every argument has been
  // read.
  uint32_t scaleMode = ScaleShowAll;
  uint32_t align = 0;
  for (size_t i = 0; i < args.size(); ++i) {
    const CommandWord word = readCommandWord(args[i], out.moviePath, error);
    if (word.kind == WordKind::Refused) return false;
    // Help does not end the loop: a later bad argument still fails the parse.
    if (word.kind == WordKind::Help) out.help = true;
    if (word.kind != WordKind::Option) continue;
    // Options take a value, as the next argument or after '='.
    const std::string& name = word.name;
    std::string value = word.value;
    const bool hasValue = word.hasValue;
    static const char* const names[8] = {"-o",      "--frame", "--size",   "--quality",
                                         "--format", "--scale", "--salign", "--bgcolor"};
    int which = -1;
    for (int k = 0; k < 8; ++k) {
      if (name == names[k]) which = k;
    }
    if (which < 0) {
      error = "unknown option " + name;
      return false;
    }
    if (seen[which]) {
      error = name + " is given twice";
      return false;
    }
    seen[which] = true;
    // Without '=', the next argument is the value and is skipped, even when it starts with '-'. So
    // "--frame 5" and "--frame=5" read the same, and "-o" always takes the next argument.
    if (!hasValue) {
      if (i + 1 >= args.size()) {
        error = name + " needs a value";
        return false;
      }
      value = args[++i];
    }
    // Built once before the switch; each case adds its own hint about the accepted values.
    const std::string bad = "bad value for " + name + ": '" + value + "'";
    switch (which) {
      case 0:
        if (value.empty()) {
          error = "-o needs a file name";
          return false;
        }
        out.outputPath = value;
        break;
      case 1:
        // Frames count from 0 up to INT32_MAX - 1.
        if (!parseCount(value, INT32_MAX - 1, out.frame)) {
          error = bad + " (a frame number from 0)";
          return false;
        }
        break;
      case 2:
        if (!parseSize(value, out.width, out.height)) {
          error = bad + " (WxH, 1 to " + std::to_string(MaxImageSide) + " pixels a side)";
          return false;
        }
        break;
      case 3:
        if (value == "low") {
          out.quality = Quality::Low;
        } else if (value == "high") {
          out.quality = Quality::High;
        } else if (value == "best") {
          out.quality = Quality::Best;
        } else {
          error = bad + " (low, high or best)";
          return false;
        }
        break;
      case 4:
        // One digit, from '0' up to below '0' + FormatCount: "07" and "10" are refused.
        if (value.size() != 1 || value[0] < '0' || value[0] >= '0' + FormatCount) {
          error = bad + " (0 to 7)";
          return false;
        }
        out.formatIndex = value[0] - '0';
        break;
      case 5:
        if (value == "showall") {
          scaleMode = ScaleShowAll;
        } else if (value == "noborder") {
          scaleMode = ScaleNoBorder;
        } else if (value == "exactfit") {
          scaleMode = ScaleExactFit;
        } else {
          error = bad + " (showall, noborder or exactfit)";
          return false;
        }
        break;
      case 6:
        if (!parseAlign(value, align)) {
          error = bad + " (letters L, R, T, B)";
          return false;
        }
        break;
      // Index 7, --bgcolor.
      default:
        if (!parseColor(value, out.background)) {
          error = bad + " (RRGGBB in hex)";
          return false;
        }
        // Marks the colour as given, since background alone cannot tell.
        out.hasBackground = true;
        break;
    }
  }
  // For example, "--scale noborder --salign LT" gives ScaleNoBorder | AlignLeft | AlignTop.
  out.viewFlags = scaleMode | align;
  // With help asked for, missing movie and picture paths are not errors.
  if (out.help) return true;
  if (out.moviePath.empty()) {
    error = "no movie given";
    return false;
  }
  if (out.outputPath.empty()) {
    error = "no picture given (-o OUT.png)";
    return false;
  }
  return true;
}

}  // namespace lmr::lmr2png
