// The --log file: one line per call across the plug-in interface, in call
// order, in one form:
//   NAME [EMBED] [ARG ...] [-> RESULT]
// EMBED is the instance's embed number (0, 1, ... in page order; "null"
// for a null instance, "?" for a record the page never made) on every call
// that takes an instance; arguments follow in the call's order, blank
// separated, strings in double quotes, null pointers as null. "-> RESULT"
// is what the call returned, written for every call that returns a value
// and left out for calls that return nothing:
//   NP_GetEntryPoints, NP_Initialize, NP_Shutdown      -> error code
//   NPP_New EMBED "MIME" MODE "NAME"="VALUE" ...       -> error code
//   NPP_SetWindow EMBED X Y WIDTH HEIGHT (or null: no handle) -> error code
//   NPP_NewStream EMBED "URL"                          -> error code
//   NPP_WriteReady EMBED "URL"                         -> bytes accepted
//   NPP_Write EMBED "URL" OFFSET LENGTH                -> bytes consumed
//   NPP_DestroyStream EMBED "URL" REASON               -> error code
//   NPP_StreamAsFile EMBED "URL" "FILE"                (nothing returned)
//   NPP_Print EMBED MODE WIDTH HEIGHT                  (nothing returned)
//   NPP_Destroy EMBED                                  -> error code
//   NPN_GetURL EMBED "URL" "TARGET"                    -> error code
//   NPN_Status EMBED "TEXT"                            (nothing returned)
//   NPN_UserAgent EMBED                                -> the "AGENT" string
//   NPN_MemAlloc SIZE                                  -> ok or null
//   NPN_MemFree ok|null                                (nothing returned)
//   NPN_GetJavaEnv                                     -> env or null (Java off)
//   NPN_GetJavaPeer EMBED                              -> peer or null
//   NPN_GetValue EMBED VARIABLE, NPN_SetValue EMBED VARIABLE -> error code
// and the other browser entries likewise; a script's nullcall also makes
//   NPP_URLNotify EMBED "URL" REASON                   (nothing returned)
//   NPP_GetValue EMBED VARIABLE, NPP_SetValue EMBED VARIABLE -> error code
// With --objects, the process's GDI and USER objects before the plug-ins
// load and after they are shut down and unloaded:
//   GuiObjects start|end gdi COUNT user COUNT The Java runtime's entries are
// logged as JRI_ calls, objects shown as a class's quoted name, a peer's
// embed number or a string's quoted text:
//   JRI_FindClass "NAME"                               -> class or null
//   JRI_GetMethodID "CLASS" "NAME" "DESCRIPTOR"        -> identifier (-1: none)
//   JRI_RegisterNatives "CLASS" "NAME(DESCRIPTOR)" ... (nothing returned)
//   JRI_CallMethodInt EMBED "getPeer"                  -> instance EMBED
//   JRI_CallMethod EMBED "METHOD" ARG ...              (-> the result, if any)
// and the others likewise; JRI_Native EMBED "NAME(DESCRIPTOR)" ARG ... is
// a native the runtime called through the plug-in's stub (-> its result).
// A script's js command is logged with what the method answered, or why it
// could not be called (no peer, no such method, unlinked):
//   js EMBED "METHOD" ARG ...                          (-> result)
// and a page function a Java object calls (Lumora's LMCommand) as
//   js "FUNCTION" "ARG" "ARG" A popup menu that a script's
// right click opened is logged as it stands, one argument per item:
//   PopupMenu EMBED ID "TEXT" [greyed] [checked] ... | separator | submenu "TEXT"
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace lmr {

// A string argument: "text" with '"', '\\' and control bytes escaped
// (\" \\ \n \r \t \xNN), or null.
std::string quoted(const char* text);
std::string quoted(const std::string& text);

std::string callLine(const std::string& name, const std::vector<std::string>& arguments);
std::string callLine(const std::string& name, const std::vector<std::string>& arguments,
                     const std::string& result);

// Writes lines to a file, flushed at once so a crashing plug-in leaves the
// calls before the crash behind. Without a file it writes nothing.
struct CallLog {
  std::FILE* file = nullptr;
};

// Writes the line and its end in one call: the script thread logs popup
// menus while the browser thread may log calls.
void writeLine(CallLog& log, const std::string& line);

// One popup menu item as PopupMenu lines show it.
enum class MenuItemKind { Command, Separator, Submenu };
std::string menuItemArgument(MenuItemKind kind, unsigned id, const std::string& text, bool greyed,
                             bool checked);

}  // namespace lmr
