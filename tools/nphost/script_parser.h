// nphost's --script file: one command a line, blank lines and lines whose
// first non-blank character is '#' ignored. A file name is the rest of its
// line, so it may hold blanks. N is an embed number: 0, 1, ... in page order.
//   wait MS              run the message loop for MS milliseconds
//   at MS                run it until MS milliseconds after the script began
//                        (at once when that is past), for input at a pace
//   loaded N             run it until embed N's stream is whole
//   move|down|up|click N X Y   mouse input at client point X, Y of embed N
//   hold N X Y MS FILE   press at X, Y of embed N, hold MS milliseconds, save
//                        the embed's client area as shown then, release
//   rclick N X Y CHOICE  right click, then pick menu command CHOICE (0: none)
//   shot N FILE          embed N's client area as a 24-bit BMP
//   shotpage FILE        the page window's client area as a 24-bit BMP
//   print N W H FILE     NPP_Print in embed mode into a W x H bitmap
//   resize N W H         a new size for embed N's window
//   nowindow N           NPP_SetWindow with a record without handle
//   stream N FILE        offer embed N a second stream
//   destroy N            NPP_Destroy; on an embed already destroyed, NPP_Destroy
//                        again on its record as the plug-in left it
//   create N             a destroyed embed made again, as a page's script
//                        puts it back: NPP_New with its attributes, a new
//                        window at its place, its src streamed from the start
//   objects              a GuiObjects line (GDI and USER objects) and a
//                        Memory line (the process's private bytes) in the log
//   js N METHOD [INT ...]  the page's script calls METHOD of embed N's Java
//                        object with whole-number arguments (at most 8)
// Calls a browser should not make, or makes rarely, for the misuse tests:
//   nullcall N ENTRY     ENTRY of embed N's plug-in with a null instance, the
//                        other arguments sound ones of embed N: NPP_New,
//                        NPP_Destroy, NPP_SetWindow, NPP_NewStream,
//                        NPP_DestroyStream, NPP_StreamAsFile,
//                        NPP_WriteReady, NPP_Write, NPP_Print,
//                        NPP_URLNotify, NPP_GetValue, NPP_SetValue, or all
//                        (each the plug-in serves, in its table's order)
//   destroyin N CALL     the next CALL of embed N destroys embed N (its
//                        streams broken off, NPP_Destroy, its window gone)
//                        before it returns, as a page whose script removes
//                        the embed: NPN_GetURL, or js (the page function a
//                        Java object calls)
//   shutdown N           NP_Shutdown of embed N's plug-in while its embeds
//                        live; no call reaches that plug-in again, and it is
//                        unloaded once the page and its windows are gone
//   quit                 stop here
#pragma once

#include <string>
#include <vector>

namespace lmr {

enum class ScriptOp {
  Wait,
  At,
  Loaded,
  Move,
  Down,
  Up,
  Click,
  Hold,
  RClick,
  Shot,
  ShotPage,
  Print,
  Resize,
  NoWindow,
  Stream,
  Destroy,
  Create,
  Objects,
  Js,
  NullCall,
  DestroyIn,
  Shutdown,
  Quit,
};

// A plug-in's entries as nullcall names them (All: every one in turn).
enum class PluginEntry {
  New,
  Destroy,
  SetWindow,
  NewStream,
  DestroyStream,
  StreamAsFile,
  WriteReady,
  Write,
  Print,
  UrlNotify,
  GetValue,
  SetValue,
  All,
};

// The browser calls after which a page's script may run and remove the
// embed that made them (destroyin).
enum class ScriptingCall { GetUrl, PageFunction };

// The embed number of a command that names none.
constexpr int NoEmbed = -1;

struct ScriptCommand {
  ScriptOp op = ScriptOp::Quit;
  int line = 0;       // 1-based line in the script, for messages
  int embed = NoEmbed;  // 0, 1, ... in page order
  int x = 0;          // client point, or width for print and resize
  int y = 0;          // client point, or height for print and resize
  int value = 0;      // milliseconds for wait and hold, the menu command for rclick
  std::string file;
  std::string method;           // js: the Java method's name
  std::vector<int> arguments;   // js: its arguments
  PluginEntry entry = PluginEntry::All;         // nullcall
  ScriptingCall call = ScriptingCall::GetUrl;   // destroyin
};

// The most arguments a js command passes.
constexpr std::size_t MaxScriptArguments = 8;

// Parses a whole script. On the first bad line returns false with a
// message that starts "line N: ".
bool parseScript(const std::string& text, std::vector<ScriptCommand>& commands,
                 std::string& error);

// Every embed number names one of the page's embedCount embeds; otherwise
// false with the first offending line's message.
bool checkScriptEmbeds(const std::vector<ScriptCommand>& commands, int embedCount,
                       std::string& error);

const char* scriptOpName(ScriptOp op);

// The entry's name in scripts and the call log ("NPP_New", ..., "all").
const char* pluginEntryName(PluginEntry entry);

}  // namespace lmr
