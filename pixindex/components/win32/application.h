// The application object: the program's title, its main form and message
// loop, and the error box that reports a failed operation.
#pragma once

#include <string>

#include "pixindex/components/win32/form.h"

namespace components {

class TApplication {
 public:
  TApplication();
  // The program file's name without extension, every letter after the
  // first in lower case: the caption of its message boxes.
  const std::string& Title() const { return title_; }
  // The folder of the program file, ending with a backslash.
  const std::string& ProgramFolder() const { return folder_; }
  HWND MainWindow() const { return mainForm_ ? mainForm_->Handle() : nullptr; }

  // Shows the main form and runs the message loop until it closes.
  int Run(TForm& mainForm);
  // The error box: error icon, OK, the title as caption, the message with
  // a full stop added when it has none.
  void ShowException(const std::string& message);

 private:
  std::string title_;
  std::string folder_;
  TForm* mainForm_ = nullptr;
};

extern TApplication* Application;

}  // namespace components
