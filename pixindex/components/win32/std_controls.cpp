/*
 * The standard controls: TPanel and TLabel are windows of their own classes painted by hand, while
 * the others wrap the system's BUTTON, EDIT and COMBOBOX windows. Each wrapper keeps its value in
 * a field until its window exists, then reads and writes the window, and MakeWindow copies the
 * stored value into the new window. A label is painted transparent by asking its parent to paint
 * the area behind it; a panel's PaintBackground then draws its TImage children into that area, so
 * white text over a picture shows the picture.
 */
#include "pixindex/components/win32/std_controls.h"

#include "pixindex/components/win32/form.h"

namespace components {

HWND TPanel::MakeWindow(HWND parentWindow, const RECT& rect) {
  return MakeOwn(parentWindow, rect, "TPanel", WS_CLIPCHILDREN, WS_EX_CONTROLPARENT);
}

void TPanel::PaintBackground(HDC dc, const RECT& area) {
  FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
  // Pictures on the panel show through its transparent children.
  for (TControl* child : Children()) {
    if (!child->Visible() || child->Handle() == nullptr) continue;
    char className[16] = {};
    GetClassNameA(child->Handle(), className, sizeof className);
    if (lstrcmpA(className, "TImage") != 0) continue;
    const RECT place = child->PixelRect();
    RECT overlap;
    // The asked-for area is clipped to the child and moved into its coordinates: a child at
    // (10,20) and an area (0,0,50,50) give overlap (10,20,50,50) and inChild (0,0,40,30).
    if (!IntersectRect(&overlap, &place, &area)) continue;
    POINT origin;
    // The viewport is shifted so the child paints at its own origin, then put back for the next
    // child.
    OffsetViewportOrgEx(dc, place.left, place.top, &origin);
    const RECT inChild = {overlap.left - place.left, overlap.top - place.top, overlap.right - place.left,
                          overlap.bottom - place.top};
    child->PaintBackground(dc, inChild);
    SetViewportOrgEx(dc, origin.x, origin.y, nullptr);
  }
}

LRESULT TPanel::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(Handle(), &paint);
      RECT client;
      GetClientRect(Handle(), &client);
      FillRect(dc, &paint.rcPaint, GetSysColorBrush(COLOR_BTNFACE));
      // The bevel is drawn around the whole client area; painting outside the invalid part is
      // clipped.
      DrawEdge(dc, &client, BDR_SUNKENOUTER, BF_RECT);
      EndPaint(Handle(), &paint);
      return 0;
    }
    default: return TControl::WindowProc(message, wParam, lParam);
  }
}

HWND TLabel::MakeWindow(HWND parentWindow, const RECT& rect) {
  return MakeOwn(parentWindow, rect, "TLabel", 0, 0);
}

LRESULT TLabel::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(Handle(), &paint);
      RECT client;
      GetClientRect(Handle(), &client);
      // What lies behind the label, in the parent's coordinates.
      const RECT place = PixelRect();
      POINT origin;
      // The parent draws in its own coordinates: with the label at (30,40), moving the viewport by
      // (-30,-40) puts the parent's point (30,40) on the label's (0,0).
      OffsetViewportOrgEx(dc, -place.left, -place.top, &origin);
      RECT area = client;
      OffsetRect(&area, place.left, place.top);
      if (Parent()) Parent()->PaintBackground(dc, area);
      SetViewportOrgEx(dc, origin.x, origin.y, nullptr);
      HGDIOBJ oldFont = SelectObject(dc, Form()->BoldFont());
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, RGB(255, 255, 255));
      // One line, no wrapping; text beyond the label's width is clipped.
      DrawTextA(dc, caption_.c_str(), -1, &client, DT_LEFT | DT_TOP | DT_SINGLELINE);
      SelectObject(dc, oldFont);
      EndPaint(Handle(), &paint);
      return 0;
    }
    case WM_LBUTTONUP:
      if (OnClick) OnClick();
      return 0;
    default: return TControl::WindowProc(message, wParam, lParam);
  }
}

HWND TButton::MakeWindow(HWND parentWindow, const RECT& rect) {
  // default_ is read only here, so SetDefault after the window is made leaves the style as it was.
  return MakeStandard(parentWindow, rect, "BUTTON", WS_TABSTOP | (default_ ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), 0);
}

void TButton::Click() {
  // The modal result is set before OnClick runs; ShowModal checks it only after this message
  // returns, so OnClick finishes before the form hides.
  if (modalResult_) Form()->SetModalResult(modalResult_);
  if (OnClick) OnClick();
}

void TButton::Command(WORD code) {
  if (code == BN_CLICKED) Click();
}

HWND TCheckBox::MakeWindow(HWND parentWindow, const RECT& rect) {
  HWND hwnd = MakeStandard(parentWindow, rect, "BUTTON", WS_TABSTOP | BS_AUTOCHECKBOX, 0);
  // A state set before the window existed is applied now.
  if (hwnd) SendMessageA(hwnd, BM_SETCHECK, checked_ ? BST_CHECKED : BST_UNCHECKED, 0);
  return hwnd;
}

bool TCheckBox::Checked() const {
  // The window toggles an auto check box itself, so once it exists its state is asked for rather
  // than checked_.
  return Handle() ? SendMessageA(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED : checked_;
}

void TCheckBox::SetChecked(bool checked) {
  checked_ = checked;
  if (Handle()) SendMessageA(Handle(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

HWND TEdit::MakeWindow(HWND parentWindow, const RECT& rect) {
  HWND hwnd = MakeStandard(parentWindow, rect, "EDIT", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE);
  // No length limit.
  if (hwnd) SendMessageA(hwnd, EM_LIMITTEXT, 0, 0);
  return hwnd;
}

std::string TEdit::Text() const {
  // Before the window exists the text lives in caption_, which SetText fills through SetCaption.
  if (!Handle()) return caption_;
  const int length = GetWindowTextLengthA(Handle());
  // One byte more for the terminator; resizing to the copied count drops it, and a failed copy
  // gives an empty string.
  std::string text(static_cast<size_t>(length) + 1, '\0');
  const int copied = GetWindowTextA(Handle(), &text[0], length + 1);
  text.resize(static_cast<size_t>(copied > 0 ? copied : 0));
  return text;
}

void TEdit::SetText(const std::string& text) { SetCaption(text); }

HWND TMemo::MakeWindow(HWND parentWindow, const RECT& rect) {
  // No word wrap: lines scroll sideways instead.
  DWORD style = WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | (readOnly_ ? ES_READONLY : 0) |
                (scrollBar_ ? WS_VSCROLL : ES_AUTOHSCROLL);
  HWND hwnd = MakeStandard(parentWindow, rect, "EDIT", style, WS_EX_CLIENTEDGE);
  if (hwnd) {
    SendMessageA(hwnd, EM_LIMITTEXT, 0, 0);
    SetLines(lines_);
  }
  return hwnd;
}

void TMemo::SetLines(const std::vector<std::string>& lines) {
  lines_ = lines;
  std::string text;
  // Joined with CR LF and no trailing break: {"a", "b"} gives "a\r\nb"; no lines give "".
  for (size_t i = 0; i < lines.size(); ++i) text += (i ? "\r\n" : "") + lines[i];
  caption_ = text;
  if (Handle()) SetWindowTextA(Handle(), text.c_str());
}

HWND TComboBox::MakeWindow(HWND parentWindow, const RECT& rect) {
  HWND hwnd = MakeStandard(parentWindow, rect, "COMBOBOX", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0);
  if (!hwnd) return nullptr;
  // The form's font is set before the row height is measured, so the measurement matches the font
  // shown.
  SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(Form()->FontFor(*this)), FALSE);
  for (const std::string& item : items_) SendMessageA(hwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
  SendMessageA(hwnd, CB_SETCURSEL, static_cast<WPARAM>(itemIndex_), 0);
  // The window's height includes the open list: the closed box plus the
  // rows that show without scrolling.
  const int rowHeight = static_cast<int>(SendMessageA(hwnd, CB_GETITEMHEIGHT, 0, 0));
  // With a 21-pixel box, 13-pixel rows and 8 rows: 21 + 13 * 8 + 2 = 127 pixels.
  SetWindowPos(hwnd, nullptr, 0, 0, rect.right - rect.left, rect.bottom - rect.top + rowHeight * dropDownCount_ + 2,
               SWP_NOMOVE | SWP_NOZORDER);
  return hwnd;
}

void TComboBox::SetItems(const std::vector<std::string>& items) {
  items_ = items;
  if (!Handle()) return;
  SendMessageA(Handle(), CB_RESETCONTENT, 0, 0);
  for (const std::string& item : items_) SendMessageA(Handle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
}

int TComboBox::ItemIndex() const {
  return Handle() ? static_cast<int>(SendMessageA(Handle(), CB_GETCURSEL, 0, 0)) : itemIndex_;
}

void TComboBox::SetItemIndex(int index) {
  itemIndex_ = index;
  if (Handle()) SendMessageA(Handle(), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

std::string TComboBox::Text() const {
  const int index = ItemIndex();
  // The text comes from items_, not the window; no selection (-1) or an index beyond the items
  // gives "".
  return index >= 0 && index < static_cast<int>(items_.size()) ? items_[static_cast<size_t>(index)] : "";
}

}  // namespace components
