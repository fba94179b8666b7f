/*
 * Keeps a tree of controls whose windows are made top-down. Each object finds its window, and each
 * window finds its object through `GWLP_USERDATA`. A control adds itself to its parent's
 * `children_` on construction and removes itself on destruction. `CreateWindows` needs the
 * parent's window before the children's, and it calls `Arrange` in between. Standard classes are
 * subclassed onto `SubclassProc`, and the library's own classes use `OwnClassProc`; both lead to
 * the virtual `WindowProc`. `WindowProc` hands `WM_COMMAND` to the child object that sent it and
 * passes the others up the parent windows to the form.
 */
#include "pixindex/components/win32/control.h"

#include <algorithm>

#include "pixindex/components/design_units.h"
#include "pixindex/components/win32/form.h"

namespace components {

int Scaled(int designUnits) {
  // The resolution is read once per process and cached. A screen that reports none is treated as
  // 96 pixels per inch.
  static int pixelsPerInch = 0;
  if (pixelsPerInch == 0) {
    HDC screen = GetDC(nullptr);
    pixelsPerInch = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    if (pixelsPerInch <= 0) pixelsPerInch = 96;
  }
  return ScaleDesign(designUnits, pixelsPerInch);
}

// Its parents up to the first that is not a child window, asked one step
// at a time because Windows 95 has no call that answers it at once.
HWND TopLevelWindowOf(HWND hwnd) {
  // The walk stops at the first window without `WS_CHILD`, or at a child whose parent is gone.
  while ((GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD) != 0) {
    HWND parent = GetParent(hwnd);
    if (!parent) break;
    hwnd = parent;
  }
  return hwnd;
}

TControl::TControl(TControl* parent, std::string name, Bounds bounds, int id)
    : parent_(parent), name_(std::move(name)), bounds_(bounds), id_(id) {
  // `children_` holds non-owning pointers in construction order, which is also the order in which
  // `CreateWindows` makes the windows.
  if (parent_) parent_->children_.push_back(this);
}

TControl::~TControl() {
  if (parent_) {
    auto& siblings = parent_->children_;
    // The erase-remove idiom removes every occurrence of this pointer from the parent's list.
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  // The window outlives the object until its form's window goes: it then
  // gets the messages of its class, and none of ours.
  if (hwnd_ && IsWindow(hwnd_)) {
    // The user data is cleared first, so any later message finds no object and goes to the class
    // or default procedure instead of this destroyed one.
    SetWindowLongPtrA(hwnd_, GWLP_USERDATA, 0);
    if (baseProc_) SetWindowLongPtrA(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(baseProc_));
    // Only top-level windows are destroyed here; child windows go when Windows destroys their
    // parent.
    if (!parent_) DestroyWindow(hwnd_);
  }
}

void TControl::CreateWindows() {
  if (!hwnd_) {
    // The parent's window must already exist, because it becomes the parent window of the new one.
    hwnd_ = MakeWindow(parent_ ? parent_->Handle() : nullptr, PixelRect());
    if (hwnd_ && parent_) SendMessageA(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(Font()), FALSE);
    // `Arrange` runs before the children's windows exist, so pixel places it sets are read by
    // their `MakeWindow` through `PixelRect`.
    if (hwnd_) Arrange();
  }
  // A control whose window already exists is skipped by the `hwnd_` check above, so a second call
  // only makes the windows still missing.
  for (TControl* child : children_) child->CreateWindows();
  // This runs in a second pass, after every child window exists, so a picture goes below siblings
  // made after it too.
  for (TControl* child : children_) {
    if (child->StaysBeneath() && child->hwnd_) {
      SetWindowPos(child->hwnd_, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
  }
}

// The root of the tree is assumed to be a `TForm`; the cast is not checked.
TForm* TControl::Form() {
  TControl* control = this;
  while (control->parent_) control = control->parent_;
  return static_cast<TForm*>(control);
}

// The search is depth-first and checks this control before its children, so the first match in
// tree order wins.
TControl* TControl::FindById(int id) {
  if (id_ == id) return this;
  for (TControl* child : children_) {
    if (TControl* found = child->FindById(id)) return found;
  }
  return nullptr;
}

TControl* TControl::FromHandle(HWND hwnd) {
  return hwnd ? reinterpret_cast<TControl*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA)) : nullptr;
}

std::string TControl::Caption() const { return caption_; }

// The caption is kept even without a window, so `MakeStandard` and `MakeOwn` pass it at creation.
void TControl::SetCaption(const std::string& caption) {
  caption_ = caption;
  if (hwnd_) {
    SetWindowTextA(hwnd_, caption.c_str());
    InvalidateRect(hwnd_, nullptr, TRUE);
  }
}

void TControl::SetVisible(bool visible) {
  visible_ = visible;
  if (hwnd_) ShowWindow(hwnd_, visible ? SW_SHOW : SW_HIDE);
}

void TControl::SetEnabled(bool enabled) {
  enabled_ = enabled;
  if (hwnd_) EnableWindow(hwnd_, enabled);
}

void TControl::SetFocus() {
  if (hwnd_) ::SetFocus(hwnd_);
}

void TControl::SetPixelRect(const RECT& rect) {
  // Once set, the design bounds are never used again for this control's place.
  placedInPixels_ = true;
  pixelRect_ = rect;
  if (hwnd_) {
    SetWindowPos(hwnd_, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// Each edge is scaled from its design position. For example, left 10 and width 100 give a right
// edge of `Scaled(110)`, so rounding cannot open gaps between neighbours.
RECT TControl::PixelRect() const {
  if (placedInPixels_) return pixelRect_;
  return {Scaled(bounds_.left), Scaled(bounds_.top), Scaled(bounds_.left + bounds_.width),
          Scaled(bounds_.top + bounds_.height)};
}

void TControl::Command(WORD code) {
  if (code == BN_CLICKED && OnClick) OnClick();
}

void TControl::PaintBackground(HDC dc, const RECT& area) { FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE)); }

HFONT TControl::Font() { return Form()->FontFor(*this); }

LRESULT TControl::Default(UINT message, WPARAM wParam, LPARAM lParam) {
  // A subclassed standard control forwards to its class's original procedure; a window of our own
  // class goes to `DefWindowProcA`.
  return baseProc_ ? CallWindowProcA(baseProc_, hwnd_, message, wParam, lParam)
                   : DefWindowProcA(hwnd_, message, wParam, lParam);
}

LRESULT TControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KILLFOCUS: {
      // The default handling runs first, so the focus change is complete before `OnExit` runs.
      const LRESULT result = Default(message, wParam, lParam);
      // Only a move to another control of the same form is an exit: a
      // dialog or message box taking the focus is not.
      HWND next = reinterpret_cast<HWND>(wParam);
      if (OnExit && next && TopLevelWindowOf(next) == TopLevelWindowOf(hwnd_)) OnExit();
      return result;
    }
    case WM_COMMAND: {
      // For a control notification, `lParam` is the child's window. Menu and accelerator commands
      // carry 0, which gives no control.
      TControl* from = FromHandle(reinterpret_cast<HWND>(lParam));
      if (from && from->Parent() == this) {
        from->Command(HIWORD(wParam));
        return 0;
      }
      // A notification for a grandchild, such as a button in a panel, is sent up one window at a
      // time until its parent handles it. At the form it falls through to `Default`.
      if (this != Form()) return SendMessageA(GetParent(hwnd_), message, wParam, lParam);
      break;
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      // The owner-drawn control draws itself; when it declines, the message gets default handling.
      if (TControl* control = FromHandle(item->hwndItem)) {
        if (control->DrawItem(*item)) return TRUE;
      }
      break;
    }
    default: break;
  }
  return Default(message, wParam, lParam);
}

HWND TControl::MakeStandard(HWND parentWindow, const RECT& rect, const char* className, DWORD style,
                            DWORD exStyle) {
  // The style follows the current visible and enabled state, which setters may have changed before
  // the window existed.
  style |= WS_CHILD | WS_CLIPSIBLINGS | (visible_ ? WS_VISIBLE : 0) | (enabled_ ? 0 : WS_DISABLED);
  HWND hwnd = CreateWindowExA(exStyle, className, caption_.c_str(), style, rect.left, rect.top,
                              rect.right - rect.left, rect.bottom - rect.top, parentWindow,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(id_)), GetModuleHandleA(nullptr), nullptr);
  if (!hwnd) return nullptr;
  hwnd_ = hwnd;
  // The object is stored before the procedure is swapped, so the first message through
  // `SubclassProc` already finds it.
  SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  // The class's original procedure is kept for `Default` and for restoring in the destructor.
  baseProc_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TControl::SubclassProc)));
  return hwnd;
}

HWND TControl::MakeOwn(HWND parentWindow, const RECT& rect, const char* className, DWORD style, DWORD exStyle,
                       UINT classStyle) {
  // Each class name is registered only once per process. A failed registration is not recorded, so
  // a later call tries again.
  static std::vector<std::string> registered;
  if (std::find(registered.begin(), registered.end(), className) == registered.end()) {
    WNDCLASSA windowClass{};
    windowClass.style = classStyle;
    windowClass.lpfnWndProc = &TControl::OwnClassProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.lpszClassName = className;
    if (!RegisterClassA(&windowClass)) return nullptr;
    registered.push_back(className);
  }
  // A form's parent window is its owner.
  if (parent_) style |= WS_CHILD | WS_CLIPSIBLINGS;
  // Top-level windows are made without `WS_VISIBLE` whatever `visible_` says.
  style |= (visible_ && parent_ ? WS_VISIBLE : 0) | (enabled_ ? 0 : WS_DISABLED);
  // For a top-level window this argument would be a menu handle, so none is passed.
  HMENU menuOrId = parent_ ? reinterpret_cast<HMENU>(static_cast<INT_PTR>(id_)) : nullptr;
  return CreateWindowExA(exStyle, className, caption_.c_str(), style, rect.left, rect.top, rect.right - rect.left,
                         rect.bottom - rect.top, parentWindow, menuOrId, GetModuleHandleA(nullptr), this);
}

LRESULT CALLBACK TControl::SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  TControl* control = FromHandle(hwnd);
  if (!control) return DefWindowProcA(hwnd, message, wParam, lParam);
  return control->WindowProc(message, wParam, lParam);
}

LRESULT CALLBACK TControl::OwnClassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // `WM_NCCREATE` carries the `this` that `MakeOwn` passed in `CreateWindowExA`. Any message
  // before it finds no object and goes to `DefWindowProcA`.
  if (message == WM_NCCREATE) {
    auto* control = static_cast<TControl*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(control));
    // `hwnd_` is set here, before `CreateWindowExA` returns, so handlers that run during creation
    // can already use `Handle()`.
    control->hwnd_ = hwnd;
  }
  TControl* control = FromHandle(hwnd);
  if (!control) return DefWindowProcA(hwnd, message, wParam, lParam);
  return control->WindowProc(message, wParam, lParam);
}

}  // namespace components
