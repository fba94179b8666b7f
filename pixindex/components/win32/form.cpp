/*
 * Builds the top-level form window, runs its modal loop and steers dialog keys. MakeWindow centres
 * the scaled window on the screen and records its handle in a shared list. IsFormMessage consults
 * that list so only these windows go through the dialog manager, and WM_NCDESTROY takes the handle
 * out again. ShowModal disables the active window and pumps messages until a button or Close sets
 * a modal result, then hands activation back. WindowProc sends Enter and Escape to the default and
 * cancel buttons and other commands to the control with that id.
 */
#include "pixindex/components/win32/form.h"

#include <algorithm>
#include <vector>

#include "pixindex/components/win32/std_controls.h"

namespace components {

namespace {
// The windows of our forms: only they get the dialog keys, and only their
// window data is ours (a system dialog's may be anything).
std::vector<HWND>& FormWindows() {
  // A function-local static exists from its first use, whatever the order of static
  // initialisation.
  static std::vector<HWND> windows;
  return windows;
}
}  // namespace


TForm::TForm(std::string name, Bounds bounds, FormStyle style)
    : TControl(nullptr, std::move(name), bounds, 0), style_(std::move(style)) {}

TForm::~TForm() {
  if (font_) DeleteObject(font_);
  if (boldFont_) DeleteObject(boldFont_);
}

// Made on the first request and then shared by every control; the control argument is not
// consulted. The negative height asks for the character height rather than the cell height.
HFONT TForm::FontFor(const TControl&) {
  if (!font_) {
    font_ = CreateFontA(-Scaled(style_.fontHeight), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET,
                        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS,
                        style_.fontName.c_str());
  }
  return font_;
}

// Made like FontFor's font but bold; TLabel draws its text with it.
HFONT TForm::BoldFont() {
  if (!boldFont_) {
    boldFont_ = CreateFontA(-Scaled(style_.fontHeight), 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET,
                            OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS,
                            style_.fontName.c_str());
  }
  return boldFont_;
}

HWND TForm::MakeWindow(HWND, const RECT&) {
  const int width = Scaled(DesignBounds().width), height = Scaled(DesignBounds().height);
  // Centred: on a 1024-pixel-wide screen a 400-pixel form starts at (1024 - 400) / 2 = 312.
  const int left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2, top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  DWORD style = WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN | (style_.minimizeBox ? WS_MINIMIZEBOX : 0) |
                (style_.maximizeBox ? WS_MAXIMIZEBOX : 0);
  HWND hwnd = MakeOwn(owner_, RECT{left, top, left + width, top + height}, style_.className.c_str(), style,
                      WS_EX_CONTROLPARENT | WS_EX_DLGMODALFRAME);
  // Added only when creation succeeded, so IsFormMessage never matches a null handle.
  if (hwnd) FormWindows().push_back(hwnd);
  return hwnd;
}

void TForm::Show() {
  // Marks this form so that destroying its window posts the quit message in WM_DESTROY.
  mainForm_ = true;
  CreateWindows();
  ShowWindow(Handle(), SW_SHOWNORMAL);
  UpdateWindow(Handle());
}

int TForm::ShowModal() {
  CreateWindows();
  // The owner is whatever window is active at the call; disabling it is what makes the form modal.
  HWND owner = GetActiveWindow();
  if (owner) EnableWindow(owner, FALSE);
  modalResult_ = MrNone;
  modal_ = true;
  ShowWindow(Handle(), SW_SHOWNORMAL);
  SetForegroundWindow(Handle());
  if (activeControl_) activeControl_->SetFocus();
  MSG message;
  // SetModalResult (through TButton::Click) or Close ends the loop; the check runs only after the
  // current message has been handled.
  while (modalResult_ == MrNone) {
    const BOOL got = GetMessageA(&message, nullptr, 0, 0);
    if (got <= 0) {
      // WM_QUIT (0) or an error (-1): the quit is posted again so the outer loop also ends, with
      // WM_QUIT's exit code or 1, and the form counts as cancelled.
      PostQuitMessage(got == 0 ? static_cast<int>(message.wParam) : 1);
      modalResult_ = MrCancel;
      break;
    }
    if (!IsFormMessage(message)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
  }
  modal_ = false;
  // The owner is enabled before the form is hidden, because a disabled window cannot be made
  // active.
  if (owner) EnableWindow(owner, TRUE);
  ShowWindow(Handle(), SW_HIDE);
  if (owner) SetActiveWindow(owner);
  return modalResult_;
}

void TForm::Close() {
  // A modal form only gets a result, which ends ShowModal's loop; the window is hidden there and
  // kept.
  if (modal_) {
    modalResult_ = MrCancel;
  } else if (Handle()) {
    DestroyWindow(Handle());
  }
}

bool TForm::IsFormMessage(MSG& message) {
  if (!message.hwnd) return false;
  // A message for a control is matched through its top-level window; message boxes and system
  // dialogs are not in the list and pass untouched.
  HWND root = TopLevelWindowOf(message.hwnd);
  const std::vector<HWND>& forms = FormWindows();
  if (std::find(forms.begin(), forms.end(), root) == forms.end()) return false;
  return IsDialogMessageA(root, &message) != FALSE;
}

void TForm::ClickButton(TButton* button) {
  if (button && button->Enabled() && button->Visible()) button->Click();
}

LRESULT TForm::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case DM_GETDEFID:
      // The dialog manager asks for the default button: its id with DC_HASDEFID in the high word,
      // or 0 for none.
      return defaultButton_ ? MAKELRESULT(defaultButton_->Id(), DC_HASDEFID) : 0;
    case WM_COMMAND: {
      // Enter and Escape from the dialog manager arrive as the default
      // button's id or IDOK, and as IDCANCEL.
      const int id = LOWORD(wParam);
      TControl* from = FromHandle(reinterpret_cast<HWND>(lParam));
      // A direct child's notification goes on to TControl::WindowProc; Enter and Escape carry no
      // sender, and a control on a panel has the panel as parent, so both are handled below.
      if (from && from->Parent() == this) break;
      if (defaultButton_ && (id == IDOK || id == defaultButton_->Id())) {
        ClickButton(defaultButton_);
        return 0;
      }
      if (id == IDCANCEL) {
        if (cancelButton_) ClickButton(cancelButton_);
        return 0;
      }
      if (TControl* control = FindById(id)) control->Command(HIWORD(wParam));
      return 0;
    }
    case WM_ACTIVATE:
      // When the form loses activation, the focused child is remembered for the next activation.
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(Handle(), focus)) lastFocus_ = focus;
      } else {
        // Back from a dialog or message box, the control that had the
        // focus gets it again; the first time, the form's active control.
        if (lastFocus_ && IsWindow(lastFocus_)) {
          ::SetFocus(lastFocus_);
        } else if (activeControl_) {
          activeControl_->SetFocus();
        }
        // Dialogs and message boxes are modal: returning from them is not
        // a new activation of the form, so the event comes once.
        if (!activated_) {
          activated_ = true;
          if (OnActivate) OnActivate();
        }
        return 0;
      }
      break;
    case WM_CLOSE:
      Close();
      return 0;
    case WM_NCDESTROY:
      // WM_NCDESTROY is the last message a window gets, so the list holds no destroyed handle.
      FormWindows().erase(std::remove(FormWindows().begin(), FormWindows().end(), Handle()), FormWindows().end());
      break;
    case WM_DESTROY:
      // Only the main form ends the program; a destroyed modal or secondary form does not.
      if (mainForm_) PostQuitMessage(0);
      break;
    default: break;
  }
  return TControl::WindowProc(message, wParam, lParam);
}

}  // namespace components
