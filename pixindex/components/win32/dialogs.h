// The save-file dialog and the message forms: the plain box with an OK
// button, the warning box asking Ja / Nein / Abbrechen, and the error box.
// Button texts and captions of the class library are German.
#pragma once

#include <string>

#include <windows.h>

namespace components {

class TSaveDialog {
 public:
  std::string initialDir;
  std::string fileName;
  std::string filter;      // "Text|*.txt|All|*.*"
  std::string defaultExt;  // without the dot
  bool pathMustExist = true;

  // True when the user chose a file; fileName is then its full path.
  bool Execute(HWND owner);
};

enum class MessageKind { Plain, Warning, Error };

// The message form's window class and the ids of its parts, which tools
// that drive the program look for.
constexpr const char* MessageFormClass = "TMessageForm";
constexpr int MessageTextId = 0xFFFF;

// Shows a message form modally over `owner` and answers the button's id:
// IDOK for the plain and error forms; IDYES, IDNO or IDCANCEL for the
// warning form (Yes is the default button, Escape and closing answer
// Cancel).
int ShowMessageForm(HWND owner, MessageKind kind, const std::string& caption, const std::string& text);

}  // namespace components
