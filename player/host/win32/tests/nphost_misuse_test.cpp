// NPLMR32 under a browser that calls it in the orders the plug-in
// interface allows but a plug-in rarely expects, run by nphost: one page
// holds an embed per misuse, and one run plays them all. Each row names the
// answers the plug-in owes in the call log; every row also owes no crash
// (nphost ends with status 0, its log reaches NP_Shutdown, and freed memory
// that is read again is caught, since the run fills freed blocks) and no
// leak (the process holds as many GDI and USER objects after the plug-in
// is shut down as before it was loaded).
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "player/host/win32/tests/nphost_session.h"

namespace lmr {
namespace {

using hosttest::compileMovie;
using hosttest::rectShape;

// One misuse: its embed, its script and what the log must show. In every
// text "#" stands for the row's embed number, "@" for the scratch folder
// (as the log quotes it in lines) and "^" for the embed's top in the page.
struct MisuseRow {
  const char* name;
  std::string embed;  // the embed's attributes, its height among them
  // Commands run at the start, before any of the rows' own (`act`).
  std::string arm;
  std::string act;
  // Lines that name the embed, in this order and with none of the embed's
  // between them; a line ending in "*" matches by what comes before.
  std::vector<std::string> calls;
  // Other lines, in this order.
  std::vector<std::string> lines;
  // The last line that names the embed, when the row decides it.
  std::string last;
};

std::string substituted(std::string text, int embed, const std::string& folder, int top) {
  const struct {
    char mark;
    std::string value;
  } marks[] = {{'#', std::to_string(embed)}, {'@', folder}, {'^', std::to_string(top)}};
  for (const auto& m : marks) {
    for (size_t at = text.find(m.mark); at != std::string::npos;
         at = text.find(m.mark, at + m.value.size())) {
      text.replace(at, 1, m.value);
    }
  }
  return text;
}

bool matches(const std::string& line, const std::string& pattern) {
  if (pattern.empty() || pattern.back() != '*') return line == pattern;
  return line.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0;
}

// Whether the line is a call of that embed: its second word is the number.
bool namesEmbed(const std::string& line, int embed) {
  const size_t blank = line.find(' ');
  if (blank == std::string::npos) return false;
  const std::string number = std::to_string(embed);
  return line.compare(blank + 1, number.size(), number) == 0 &&
         (line.size() == blank + 1 + number.size() || line[blank + 1 + number.size()] == ' ');
}

std::vector<std::string> callsOf(const std::vector<std::string>& log, int embed) {
  std::vector<std::string> calls;
  for (const std::string& line : log) {
    if (namesEmbed(line, embed)) calls.push_back(line);
  }
  return calls;
}

// Empty when `expected` appears in `lines` in order (next to each other when
// `adjacent`); else what is missing.
std::string findInOrder(const std::vector<std::string>& lines, const std::vector<std::string>& expected,
                        bool adjacent) {
  if (expected.empty()) return "";
  for (size_t start = 0; start < lines.size(); ++start) {
    if (!matches(lines[start], expected[0])) continue;
    size_t at = start + 1;
    size_t found = 1;
    for (; found < expected.size() && at < lines.size(); ++at) {
      if (matches(lines[at], expected[found])) {
        ++found;
      } else if (adjacent) {
        break;
      }
    }
    if (found == expected.size()) return "";
    if (adjacent) continue;
    return "missing '" + expected[found] + "' after '" + expected[found - 1] + "'";
  }
  return "missing '" + expected[0] + "'";
}

// GuiObjects lines: "GuiObjects WHEN gdi G user U".
std::string objectsLine(const std::vector<std::string>& log, const std::string& when) {
  const std::string prefix = "GuiObjects " + when + " ";
  for (const std::string& line : log) {
    if (line.compare(0, prefix.size(), prefix) == 0) return line.substr(prefix.size());
  }
  return "none";
}

// The rows' movies, by file name: a button of 100 x 100 pixels that links
// to click.html; a still red rectangle; two frames at 20 a second whose
// second asks for a link (tick) or sends a page command (command); a first
// frame that asks for a link as it streams in (write); three looping
// frames that each ask for frameN (loop).
struct MovieFile {
  const char* name;
  std::string source;
};

std::vector<MovieFile> rowMovies() {
  const std::string header = "movie rect 0 60px 0 40px rate 20\n" + rectShape(1, "#ff0000", 0, 0, 60, 40);
  return {
      {"button.lmr", "movie rect 0 100px 0 100px rate 12\n" + rectShape(1, "#ff0000", 20, 20, 80, 80) +
                         "button 10 { state idle+hover+pressed+hit 1 1; url \"click.html\" \"_blank\" }\n"
                         "place 10 1\nframe\n"},
      {"still.lmr", header + "place 1 1\nframe\n"},
      {"tick.lmr", header + "place 1 1\nframe\nactions { url \"tick.html\" }\nframe\n"},
      {"command.lmr", header + "place 1 1\nframe\nactions { url \"LMCommand:hello\" \"now\" }\nframe\n"},
      {"write.lmr", header + "place 1 1\nactions { url \"write.html\" }\nframe\n"},
      {"loop.lmr",
       header + rectShape(2, "#00ff00", 0, 0, 60, 40) +
           "place 1 1\nactions { url \"frame0\" }\nframe\nremove 1 1\nplace 2 1\n"
           "actions { url \"frame1\" }\nframe\nremove 2 1\nplace 1 1\nactions { url \"frame2\" }\nframe\n"},
  };
}

class NphostMisuse : public hosttest::NphostFolder {
 protected:
  // Runs nphost with freed heap blocks filled (Wine's heap warnings), so
  // that a plug-in that reads a record it freed reads garbage and fails.
  int runFillingFreedMemory(const std::string& page, const std::string& script,
                            std::vector<std::string> options) {
    char previous[256] = "";
    const bool had = GetEnvironmentVariableA("WINEDEBUG", previous, sizeof previous) > 0;
    SetEnvironmentVariableA("WINEDEBUG", "-all,warn+heap");
    const int status = run(page, script, options);
    SetEnvironmentVariableA("WINEDEBUG", had ? previous : nullptr);
    return status;
  }
};

TEST_F(NphostMisuse, EachMisuseGetsItsAnswerWithoutCrashOrLeak) {
  for (const MovieFile& movie : rowMovies()) save(movie.name, compileMovie(movie.source));
  const std::vector<MisuseRow> rows = {
      // The click leaves the cursor off the button's middle, where later
      // tests start their moves: a move to where the cursor is brings no
      // message.
      {"destroyed inside NPN_GetURL of a clicked button",
       "src=button.lmr width=100 height=100 play=false",
       "destroyin # NPN_GetURL\n",
       "loaded #\nclick # 35 65\n",
       {"NPN_GetURL # \"click.html\" \"_blank\" -> 0", "NPP_Destroy # -> 0"},
       {},
       "NPP_Destroy # -> 0"},
      {"destroyed inside NPN_GetURL of a frame's actions",
       "src=tick.lmr width=60 height=40 loop=false",
       "destroyin # NPN_GetURL\n",
       "",
       {"NPN_GetURL # \"tick.html\" \"_self\" -> 0", "NPP_Destroy # -> 0"},
       {},
       "NPP_Destroy # -> 0"},
      {"destroyed inside NPN_GetURL while its stream is written",
       "src=write.lmr width=60 height=40 speedlimit=2000",
       "destroyin # NPN_GetURL\n",
       "",
       {"NPN_GetURL # \"write.html\" \"_self\" -> 0", "NPP_DestroyStream # \"write.lmr\" 2 -> 0",
        "NPP_Destroy # -> 0", "NPP_Write # \"write.lmr\" *"},
       {},
       "NPP_Write # \"write.lmr\" *"},
      {"destroyed inside the page function of a movie command",
       "src=command.lmr width=60 height=40 loop=false name=four",
       "destroyin # js\n",
       "",
       {},
       {"js \"four_DoLMCommand\" \"hello\" \"now\"", "NPP_Destroy # -> 0"},
       "JRI_CallMethod # \"LMCommand\" *"},
      {"a null instance for every entry",
       "src=still.lmr width=60 height=40",
       "",
       "nullcall # all\n",
       {},
       {"NPP_New null \"application/lumora\" 1 \"src\"=\"still.lmr\" \"width\"=\"60\" \"height\"=\"40\" -> 2",
        "NPP_Destroy null -> 0", "NPP_SetWindow null 0 ^ 60 40 -> 2", "NPP_NewStream null \"still.lmr\" -> 2",
        "NPP_DestroyStream null \"still.lmr\" 0 -> 0", "NPP_StreamAsFile null \"still.lmr\" \"still.lmr\"",
        "NPP_WriteReady null \"still.lmr\" -> 268435455", "NPP_Write null \"still.lmr\" 0 4 -> -1",
        "NPP_Print null 1 32 32", "NPP_URLNotify null \"still.lmr\" 0"},
       ""},
      {"destroyed twice",
       "src=still.lmr width=60 height=40",
       "",
       "loaded #\ndestroy #\ndestroy #\n",
       {"NPP_Destroy # -> 0", "NPP_Destroy # -> 0"},
       {},
       "NPP_Destroy # -> 0"},
      {"a second stream while the first is open",
       "src=still.lmr width=60 height=40 speedlimit=2000",
       "stream # @still.lmr\n",
       "",
       {"NPP_NewStream # \"@still.lmr\" -> 1", "NPP_WriteReady # \"still.lmr\" *"},
       {"NPP_DestroyStream # \"still.lmr\" 0 -> 0"},
       ""},
      {"a window record without handle during playback",
       "src=loop.lmr width=60 height=40",
       "",
       "loaded #\nwait 200\nnowindow #\nwait 300\nresize # 60 40\nwait 200\n",
       {"NPP_SetWindow # null -> 0", "NPP_SetWindow # 0 ^ 60 40 -> 0", "NPN_GetURL # \"frame*"},
       {},
       ""},
      {"print before the header",
       "src=still.lmr width=60 height=40 speedlimit=1",
       "",
       "print # 40 30 @early.bmp\n",
       {"NPP_Print # 1 40 30"},
       {},
       ""},
      {"NP_Shutdown with live players",
       "src=loop.lmr width=60 height=40",
       "",
       "wait 100\nshutdown #\n",
       {},
       {"NP_Shutdown -> 0"},
       "NPN_GetURL # \"frame*"},
  };
  std::string page;
  std::string arm;
  std::string act;
  std::vector<int> tops;
  int top = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    const int embed = static_cast<int>(i);
    page += "<embed " + rows[i].embed + ">\n";
    arm += substituted(rows[i].arm, embed, folder, top);
    act += substituted(rows[i].act, embed, folder, top);
    tops.push_back(top);
    // The embeds stand one below the other.
    top += std::atoi(rows[i].embed.c_str() + rows[i].embed.find("height=") + 7);
  }
  const int status = runFillingFreedMemory(page, arm + act, {"--objects"});
  const std::vector<std::string> calls = log();
  std::string quotedFolder;
  for (char c : folder) quotedFolder += c == '\\' ? std::string("\\\\") : std::string(1, c);
  std::string tail;
  for (size_t i = calls.size() > 20 ? calls.size() - 20 : 0; i < calls.size(); ++i) tail += calls[i] + "\n";
  ASSERT_EQ(status, 0) << "the log ends:\n" << tail;

  for (size_t i = 0; i < rows.size(); ++i) {
    const MisuseRow& row = rows[i];
    SCOPED_TRACE(row.name);
    const int embed = static_cast<int>(i);
    const auto expand = [&](const std::vector<std::string>& texts) {
      std::vector<std::string> out;
      for (const std::string& t : texts) out.push_back(substituted(t, embed, quotedFolder, tops[i]));
      return out;
    };
    const std::vector<std::string> own = callsOf(calls, embed);
    EXPECT_EQ(findInOrder(own, expand(row.calls), true), "");
    EXPECT_EQ(findInOrder(calls, expand(row.lines), false), "");
    if (!row.last.empty()) {
      ASSERT_FALSE(own.empty());
      EXPECT_TRUE(matches(own.back(), substituted(row.last, embed, quotedFolder, tops[i]))) << own.back();
    }
  }

  // Printed before the header: the area outlined in black, white inside.
  const hosttest::Picture early = picture("early.bmp");
  EXPECT_EQ(early.at(0, 0), 0x000000u);
  EXPECT_EQ(early.at(39, 29), 0x000000u);
  EXPECT_EQ(early.at(20, 15), 0xFFFFFFu);

  // After NP_Shutdown nothing called the plug-in nor came from it, and the
  // process holds the GUI objects it held before the plug-in was loaded.
  size_t shutdown = 0;
  while (shutdown < calls.size() && calls[shutdown] != "NP_Shutdown -> 0") ++shutdown;
  ASSERT_LT(shutdown, calls.size());
  for (size_t i = shutdown + 1; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].compare(0, 10, "GuiObjects"), 0) << calls[i];
  }
  EXPECT_NE(objectsLine(calls, "start"), "none");
  EXPECT_EQ(objectsLine(calls, "end"), objectsLine(calls, "start"));
}

}  // namespace
}  // namespace lmr
