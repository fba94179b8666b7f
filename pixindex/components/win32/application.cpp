/*
 * Holds the process-wide application object. The constructor takes the title and the program
 * folder from the running module's path and stores itself in the global `Application` pointer.
 * `Run` shows the main form and loops over the thread's messages until the loop ends.
 * `ShowException` reports a message through the error form, captioned with the title.
 */
#include "pixindex/components/win32/application.h"

#include "pixindex/components/file_masks.h"
#include "pixindex/components/win32/dialogs.h"

namespace components {

TApplication* Application = nullptr;

TApplication::TApplication() {
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  // When `GetModuleFileNameA` fails (0) or truncates to `MAX_PATH`, the path is taken as empty
  // rather than as a cut-off name.
  const std::string program(path, length < MAX_PATH ? length : 0);
  title_ = TitleFromProgramPath(program);
  // With no separator, `find_last_of` gives `npos`, and `npos + 1` wraps to 0, so the folder is
  // empty.
  folder_ = program.substr(0, program.find_last_of("\\/") + 1);
  Application = this;
}

int TApplication::Run(TForm& mainForm) {
  mainForm_ = &mainForm;
  mainForm.Show();
  MSG message;
  BOOL got;
  while ((got = GetMessageA(&message, nullptr, 0, 0)) > 0) {
    if (TForm::IsFormMessage(message)) continue;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  // `GetMessageA` answers 0 on `WM_QUIT`, whose `wParam` is the exit code, and -1 on failure,
  // which ends the program with 1.
  return got == 0 ? static_cast<int>(message.wParam) : 1;
}

void TApplication::ShowException(const std::string& message) {
  std::string text = message;
  if (!text.empty() && text.back() != '.') text += '.';
  ShowMessageForm(GetActiveWindow(), MessageKind::Error, title_, text);
}

}  // namespace components
