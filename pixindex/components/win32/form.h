// A form: a top-level window of its own class (named like the form's class,
// for instance TForm1), sized in design units, centred on the screen, with
// the form's font, a default and a cancel button, and modal showing.
#pragma once

#include "pixindex/components/win32/control.h"

namespace components {

enum ModalResult { MrNone = 0, MrOk = IDOK, MrCancel = IDCANCEL, MrYes = IDYES, MrNo = IDNO };

struct FormStyle {
  std::string className;  // the window class, e.g. "TForm1"
  bool minimizeBox = true;
  bool maximizeBox = false;
  std::string fontName = "MS Sans Serif";
  int fontHeight = 13;  // design units
};

class TButton;

class TForm : public TControl {
 public:
  TForm(std::string name, Bounds bounds, FormStyle style);
  ~TForm() override;

  // Shows the form as the program's main window.
  void Show();
  // Shows the form modally over the active window until a button with a
  // modal result is pressed or the form is closed; then hides it again.
  int ShowModal();
  void Close();
  void SetModalResult(int result) { modalResult_ = result; }

  void SetDefaultButton(TButton* button) { defaultButton_ = button; }
  void SetCancelButton(TButton* button) { cancelButton_ = button; }
  void SetActiveControl(TControl* control) { activeControl_ = control; }
  // The window this form stays above; set before its window is made.
  void SetOwner(HWND owner) { owner_ = owner; }

  Event OnActivate;  // the first time the form becomes the active window

  HFONT FontFor(const TControl& control);
  HFONT BoldFont();
  // True when the message was a form's dialog key (Tab, Enter, Escape)
  // and was handled.
  static bool IsFormMessage(MSG& message);

 protected:
  HWND MakeWindow(HWND parentWindow, const RECT& rect) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void ClickButton(TButton* button);

  FormStyle style_;
  HFONT font_ = nullptr;
  HFONT boldFont_ = nullptr;
  TButton* defaultButton_ = nullptr;
  TButton* cancelButton_ = nullptr;
  TControl* activeControl_ = nullptr;
  int modalResult_ = MrNone;
  bool modal_ = false;
  bool activated_ = false;
  bool mainForm_ = false;
  HWND owner_ = nullptr;
  HWND lastFocus_ = nullptr;
};

}  // namespace components
