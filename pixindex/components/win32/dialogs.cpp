/*
 * Provides the save-file dialog over the common dialog, and the message form built by hand.
 * `TMessageForm::Run` chooses its buttons from the kind, measures the wrapped text, sizes and
 * centres the window, then makes the icon, label and buttons as plain child windows and shows the
 * form modally. Its `WindowProc` turns button clicks, Escape and the close box into a modal
 * result. `ShowMessageForm` builds, runs and destroys one such form per call.
 */
#include "pixindex/components/win32/dialogs.h"

#include <commdlg.h>

#include <algorithm>
#include <vector>

#include "pixindex/components/win32/form.h"
#include "pixindex/components/win32/std_controls.h"

namespace components {

bool TSaveDialog::Execute(HWND owner) {
  // A filter such as `Text|*.txt|All|*.*` becomes NUL-separated pairs of description and pattern.
  std::string filterList = filter;
  for (char& c : filterList) {
    if (c == '|') c = '\0';
  }
  // The dialog reads the filter list until a double NUL, so two are appended after the last
  // pattern.
  filterList.append(2, '\0');
  std::vector<char> file(32768, '\0');
  // At most size-1 characters are copied into the zero-filled buffer, so the name stays
  // terminated; a longer name is cut.
  fileName.copy(file.data(), file.size() - 1);
  OPENFILENAMEA dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = filterList.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = static_cast<DWORD>(file.size());
  dialog.lpstrInitialDir = initialDir.empty() ? nullptr : initialDir.c_str();
  dialog.lpstrDefExt = defaultExt.empty() ? nullptr : defaultExt.c_str();
  dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING | (pathMustExist ? OFN_PATHMUSTEXIST : 0);
  // On Cancel or error, `fileName` keeps its previous value.
  if (!GetSaveFileNameA(&dialog)) return false;
  fileName = file.data();
  return true;
}

namespace {

struct ButtonSpec {
  const char* text;
  int id;
};

// A message form: its icon, its text and a row of buttons, laid out from
// the text's measured size.
class TMessageForm : public TForm {
 public:
  TMessageForm(HWND owner, MessageKind kind, const std::string& caption, const std::string& text)
      : TForm("MessageForm", {0, 0, 100, 100}, FormStyle{MessageFormClass, false, false}), kind_(kind), text_(text) {
    SetOwner(owner);
    SetCaption(caption);
  }

  int Run() {
    if (kind_ == MessageKind::Warning) {
      // The first button in the list is the default button, the one `DM_GETDEFID` answers, and the
      // one that gets the focus.
      buttons_ = {{"&Ja", IDYES}, {"&Nein", IDNO}, {"Abbrechen", IDCANCEL}};
    } else {
      buttons_ = {{"OK", IDOK}};
    }
    // The size of the text in the form's font, in pixels.
    HDC screen = GetDC(nullptr);
    HGDIOBJ old = SelectObject(screen, FontFor(*this));
    // With `DT_CALCRECT` and `DT_WORDBREAK`, the text wraps at `Scaled(420)`. `right` comes back
    // as the widest line and `bottom` as the total height; nothing is drawn.
    RECT textSize = {0, 0, Scaled(420), 0};
    DrawTextA(screen, text_.c_str(), -1, &textSize, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    // A plain form has no icon. `iconSize` 0 then removes the icon column and its margin below.
    const int margin = Scaled(10), iconSize = kind_ == MessageKind::Plain ? 0 : GetSystemMetrics(SM_CXICON);
    const int buttonWidth = Scaled(94), buttonHeight = Scaled(31), gap = Scaled(8);
    const int textLeft = margin + (iconSize ? iconSize + margin : 0);
    // Three buttons take three widths and two gaps; one button takes one width and no gap.
    const int rowWidth = static_cast<int>(buttons_.size()) * buttonWidth + (static_cast<int>(buttons_.size()) - 1) * gap;
    // The client area is as wide as the wider of the text row and the button row, each with its
    // margins.
    const int clientWidth = std::max<int>(textLeft + textSize.right + margin, rowWidth + 2 * margin);
    // Icon and text share the top row, which is as tall as the taller of the two.
    const int textBottom = margin + std::max<int>(textSize.bottom, iconSize);
    const int clientHeight = textBottom + margin + buttonHeight + margin;

    // The window must exist before its styles can be read to turn the client size into a frame
    // size.
    CreateWindows();
    RECT frame = {0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrA(Handle(), GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrA(Handle(), GWL_EXSTYLE)));
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    // The frame is centred on the primary screen.
    SetWindowPos(Handle(), nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                 (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height, SWP_NOZORDER);
    HINSTANCE instance = GetModuleHandleA(nullptr);
    HFONT font = FontFor(*this);
    if (iconSize) {
      HWND icon = CreateWindowExA(0, "STATIC", nullptr, WS_CHILD | WS_VISIBLE | SS_ICON, margin, margin, iconSize,
                                  iconSize, Handle(), nullptr, instance, nullptr);
      SendMessageA(icon, STM_SETICON,
                   reinterpret_cast<WPARAM>(LoadIcon(nullptr, kind_ == MessageKind::Warning ? IDI_WARNING : IDI_ERROR)),
                   0);
    }
    // When the text is shorter than the icon, it is centred against the icon. When it is taller,
    // `max` with 0 keeps it at the top margin.
    HWND label = CreateWindowExA(0, "STATIC", text_.c_str(), WS_CHILD | WS_VISIBLE | SS_NOPREFIX, textLeft,
                                 margin + std::max<int>(0, (iconSize - textSize.bottom) / 2), textSize.right,
                                 textSize.bottom, Handle(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(MessageTextId)),
                                 instance, nullptr);
    SendMessageA(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // The button row is centred in the client area.
    int left = (clientWidth - rowWidth) / 2;
    for (const ButtonSpec& spec : buttons_) {
      HWND button = CreateWindowExA(0, "BUTTON", spec.text,
                                    WS_CHILD | WS_VISIBLE | WS_TABSTOP |
                                        (spec.id == buttons_[0].id ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON),
                                    left, textBottom + margin, buttonWidth, buttonHeight, Handle(),
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(spec.id)), instance, nullptr);
      SendMessageA(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
      if (spec.id == buttons_[0].id) firstButton_ = button;
      left += buttonWidth + gap;
    }
    return ShowModal();
  }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case DM_GETDEFID:
        // Dialog navigation asks for the default id, so Enter answers with the first button.
        return MAKELRESULT(buttons_[0].id, DC_HASDEFID);
      case WM_COMMAND: {
        const int id = LOWORD(wParam);
        // `IDCANCEL` comes both from Escape and from the Abbrechen button.
        if (id == IDCANCEL) {
          // Escape answers Cancel where there is one, else the only button.
          SetModalResult(buttons_.size() > 1 ? IDCANCEL : buttons_[0].id);
          return 0;
        }
        for (const ButtonSpec& spec : buttons_) {
          // Commands from windows that are not buttons, such as the label, set no result.
          if (spec.id == id) SetModalResult(id);
        }
        return 0;
      }
      case WM_ACTIVATE:
        // Each time the form becomes active, the focus goes back to the first button.
        if (LOWORD(wParam) != WA_INACTIVE && firstButton_) ::SetFocus(firstButton_);
        return 0;
      case WM_CLOSE:
        // The close box acts like Escape. Returning 0 keeps the window from being destroyed by
        // default handling.
        SetModalResult(buttons_.size() > 1 ? IDCANCEL : buttons_[0].id);
        return 0;
      default: return TForm::WindowProc(message, wParam, lParam);
    }
  }

 private:
  MessageKind kind_;
  std::string text_;
  std::vector<ButtonSpec> buttons_;
  HWND firstButton_ = nullptr;
};

}  // namespace

int ShowMessageForm(HWND owner, MessageKind kind, const std::string& caption, const std::string& text) {
  TMessageForm form(owner, kind, caption, text);
  const int result = form.Run();
  // The window is destroyed here. The `TControl` destructor then checks `IsWindow`, so it does not
  // destroy the window a second time.
  DestroyWindow(form.Handle());
  return result;
}

}  // namespace components
