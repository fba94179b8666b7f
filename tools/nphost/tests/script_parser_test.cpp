/*
 * Checks parseScript by rendering each parsed ScriptCommand as one line with describe and
 * comparing whole lists. Each bad script must give the exact error naming its first bad line.
 * checkScriptEmbeds must refuse embed numbers the page lacks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/nphost/script_parser.h"

namespace lmr {
namespace {

// A command as one comparable line: name line embed x y value "file",
// for js the method and its arguments, for nullcall the entry and for
// destroyin the call.
std::string describe(const ScriptCommand& c) {
  // Fields a command does not use print as their defaults: 0 and an empty file. The embed prints
  // as -1 for commands that name none, as wait, shotpage, quit, objects and at show.
  std::string line = std::string(scriptOpName(c.op)) + " " + std::to_string(c.line) + " " +
                     std::to_string(c.embed) + " " + std::to_string(c.x) + " " + std::to_string(c.y) + " " +
                     std::to_string(c.value) + " \"" + c.file + "\"";
  if (c.op == ScriptOp::Js) {
    line += " " + c.method + "(";
    // Arguments are joined by commas with no spaces, so three arguments print as M(1,2,3).
    for (std::size_t i = 0; i < c.arguments.size(); ++i) line += (i > 0 ? "," : "") + std::to_string(c.arguments[i]);
    line += ")";
  }
  // The entry prints through pluginEntryName, so "all" comes back as itself.
  if (c.op == ScriptOp::NullCall) line += std::string(" ") + pluginEntryName(c.entry);
  // Any call other than GetUrl prints as js.
  if (c.op == ScriptOp::DestroyIn) line += c.call == ScriptingCall::GetUrl ? " NPN_GetURL" : " js";
  return line;
}

struct GoodCase {
  const char* name;
  std::string script;
  std::vector<std::string> commands;
};

TEST(ScriptParser, ReadsEveryCommand) {
  // click N X Y lands in embed, x and y. The rclick choice, the milliseconds of wait and at, and
  // the fourth number of hold go in value. resize and print put W in x and H in y. Line numbers
  // count blank and comment lines, and a file name is the rest of the line with trailing blanks
  // and CR dropped.
  const GoodCase cases[] = {
      {"every command once",
       "wait 250\nloaded 0\nmove 1 5 6\ndown 0 -3 4\nup 2 0 0\nclick 1 10 20\n"
       "rclick 0 7 8 0\nshot 1 a.bmp\nshotpage p.bmp\nprint 2 320 240 pr.bmp\n"
       "resize 0 300 200\nnowindow 1\nstream 0 b.lmr\ndestroy 2\nhold 1 5 6 300 h d.bmp\nquit",
       {"wait 1 -1 0 0 250 \"\"", "loaded 2 0 0 0 0 \"\"", "move 3 1 5 6 0 \"\"",
        "down 4 0 -3 4 0 \"\"", "up 5 2 0 0 0 \"\"", "click 6 1 10 20 0 \"\"",
        "rclick 7 0 7 8 0 \"\"", "shot 8 1 0 0 0 \"a.bmp\"", "shotpage 9 -1 0 0 0 \"p.bmp\"",
        "print 10 2 320 240 0 \"pr.bmp\"", "resize 11 0 300 200 0 \"\"",
        "nowindow 12 1 0 0 0 \"\"", "stream 13 0 0 0 0 \"b.lmr\"", "destroy 14 2 0 0 0 \"\"",
        "hold 15 1 5 6 300 \"h d.bmp\"", "quit 16 -1 0 0 0 \"\""}},
      {"comments, blank lines, tabs and CR LF keep line numbers",
       "# a script\r\n\r\n  \t wait\t0  \r\n   # indented comment\n\tquit\r\n",
       {"wait 3 -1 0 0 0 \"\"", "quit 5 -1 0 0 0 \"\""}},
      {"a file name is the rest of the line, blanks inside kept",
       "shot 1   C:\\my shots\\one #1.bmp  \r\nstream 2 movies/a b.lmr",
       {"shot 1 1 0 0 0 \"C:\\my shots\\one #1.bmp\"", "stream 2 2 0 0 0 \"movies/a b.lmr\""}},
      {"range ends", "wait 600000\nresize 9999 4096 1\nrclick 1 -32768 32767 65535",
       {"wait 1 -1 0 0 600000 \"\"", "resize 2 9999 4096 1 0 \"\"",
        "rclick 3 1 -32768 32767 65535 \"\""}},
      {"js with and without arguments",
       "js 0 Play\njs 1 SetZoomRect 0 -20 2147483647 -2147483648\njs 2 $a_9 1 2 3 4 5 6 7 8  \r",
       {"js 1 0 0 0 0 \"\" Play()", "js 2 1 0 0 0 \"\" SetZoomRect(0,-20,2147483647,-2147483648)",
        "js 3 2 0 0 0 \"\" $a_9(1,2,3,4,5,6,7,8)"}},
      {"misuse commands",
       "nullcall 0 NPP_New\nnullcall 1 NPP_Write\nnullcall 2 NPP_URLNotify\nnullcall 0 NPP_SetValue\n"
       "nullcall 3 all\ndestroyin 1 NPN_GetURL\ndestroyin 0 js \r\nshutdown 2",
       {"nullcall 1 0 0 0 0 \"\" NPP_New", "nullcall 2 1 0 0 0 \"\" NPP_Write",
        "nullcall 3 2 0 0 0 \"\" NPP_URLNotify", "nullcall 4 0 0 0 0 \"\" NPP_SetValue",
        "nullcall 5 3 0 0 0 \"\" all", "destroyin 6 1 0 0 0 \"\" NPN_GetURL", "destroyin 7 0 0 0 0 \"\" js",
        "shutdown 8 2 0 0 0 \"\""}},
      {"an embed made again, the counts, and a paced point", "destroy 1\ncreate 1\nobjects\nat 3600000",
       {"destroy 1 1 0 0 0 \"\"", "create 2 1 0 0 0 \"\"", "objects 3 -1 0 0 0 \"\"",
        "at 4 -1 0 0 3600000 \"\""}},
      {"empty script", "", {}},
  };
  for (const GoodCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<ScriptCommand> commands;
    std::string error;
    ASSERT_TRUE(parseScript(c.script, commands, error)) << error;
    std::vector<std::string> described;
    for (const ScriptCommand& command : commands) described.push_back(describe(command));
    EXPECT_EQ(described, c.commands);
  }
}

struct BadCase {
  std::string script;
  std::string error;
};

TEST(ScriptParser, NamesTheBadLine) {
  // Errors start with the line number, counting blank lines, and argument errors end with the
  // usage. Command names are case-sensitive and numbers take plain digits only. The zero-byte case
  // gives an explicit length of 13 because a char pointer would stop at the zero.
  const BadCase cases[] = {
      {"wait 1\njump 1", "line 2: unknown command 'jump'"},
      {"WAIT 1", "line 1: unknown command 'WAIT'"},
      {"wait", "line 1: too few arguments; usage: wait MS"},
      {"click 1 2", "line 1: too few arguments; usage: click N X Y"},
      {"\n\nquit now", "line 3: unexpected 'now'; usage: quit"},
      {"destroy 1 2", "line 1: unexpected '2'; usage: destroy N"},
      {"loaded -1", "line 1: '-1' is not an embed number from 0 to 9999; usage: loaded N"},
      {"loaded 10000", "line 1: '10000' is not an embed number from 0 to 9999; usage: loaded N"},
      {"loaded x", "line 1: 'x' is not an embed number from 0 to 9999; usage: loaded N"},
      {"wait -1", "line 1: '-1' is not milliseconds from 0 to 600000; usage: wait MS"},
      {"wait 600001", "line 1: '600001' is not milliseconds from 0 to 600000; usage: wait MS"},
      {"wait 99999999999999999999",
       "line 1: '99999999999999999999' is not milliseconds from 0 to 600000; usage: wait MS"},
      {"wait 1e3", "line 1: '1e3' is not milliseconds from 0 to 600000; usage: wait MS"},
      {"wait +5", "line 1: '+5' is not milliseconds from 0 to 600000; usage: wait MS"},
      {"move 1 - 2",
       "line 1: '-' is not a coordinate from -32768 to 32767; usage: move N X Y"},
      {"resize 1 0 10", "line 1: '0' is not a size from 1 to 4096; usage: resize N W H"},
      {"print 1 10 4097 a.bmp",
       "line 1: '4097' is not a size from 1 to 4096; usage: print N W H FILE.bmp"},
      {"rclick 1 2 3 70000",
       "line 1: '70000' is not a menu command from 0 to 65535; usage: rclick N X Y CHOICE"},
      {"shot 1", "line 1: missing file name; usage: shot N FILE.bmp"},
      {"shotpage   \r", "line 1: missing file name; usage: shotpage FILE.bmp"},
      {std::string("wait 1\nquit\0x", 13), "line 2: a zero byte"},
      {"js 0", "line 1: too few arguments; usage: js N METHOD [INT ...]"},
      {"js Play", "line 1: 'Play' is not an embed number from 0 to 9999; usage: js N METHOD [INT ...]"},
      {"js 0 9lives", "line 1: '9lives' is not a Java method name; usage: js N METHOD [INT ...]"},
      {"js 0 Go-To 1", "line 1: 'Go-To' is not a Java method name; usage: js N METHOD [INT ...]"},
      {"js 0 Zoom 2147483648",
       "line 1: '2147483648' is not a whole number from -2147483648 to 2147483647; usage: js N METHOD [INT ...]"},
      {"js 0 Zoom fifty",
       "line 1: 'fifty' is not a whole number from -2147483648 to 2147483647; usage: js N METHOD [INT ...]"},
      {"js 0 M 1 2 3 4 5 6 7 8 9", "line 1: more than 8 arguments"},
      {"nullcall 0", "line 1: too few arguments; usage: nullcall N ENTRY"},
      {"nullcall 0 NPP_Frobnicate", "line 1: 'NPP_Frobnicate' is not a plug-in entry; usage: nullcall N ENTRY"},
      {"nullcall 0 npp_new", "line 1: 'npp_new' is not a plug-in entry; usage: nullcall N ENTRY"},
      {"nullcall 0 all NPP_New", "line 1: unexpected 'NPP_New'; usage: nullcall N ENTRY"},
      {"destroyin 0 NPN_Status",
       "line 1: 'NPN_Status' is not a call that may run script; usage: destroyin N CALL"},
      {"destroyin 0", "line 1: too few arguments; usage: destroyin N CALL"},
      {"shutdown", "line 1: too few arguments; usage: shutdown N"},
  };
  for (const BadCase& c : cases) {
    std::vector<ScriptCommand> commands;
    std::string error;
    EXPECT_FALSE(parseScript(c.script, commands, error)) << c.script;
    EXPECT_EQ(error, c.error);
  }
}

TEST(ScriptParser, EmbedNumbersMustBeOnThePage) {
  std::vector<ScriptCommand> commands;
  std::string error;
  // Embeds count from 0; commands that name none pass on any page.
  ASSERT_TRUE(parseScript("shotpage p.bmp\nwait 5\nshot 1 a.bmp\ndestroy 2\n", commands, error));
  EXPECT_TRUE(checkScriptEmbeds(commands, 3, error));
  EXPECT_FALSE(checkScriptEmbeds(commands, 2, error));
  EXPECT_EQ(error, "line 4: the page has 2 embed(s), no embed 2");
  EXPECT_FALSE(checkScriptEmbeds(commands, 0, error));
  EXPECT_EQ(error, "line 3: the page has 0 embed(s), no embed 1");
}

}  // namespace
}  // namespace lmr
