/*
 * Provides the drive combo box, the directory list and the file list, linked so that a change
 * flows from drive to folder to files. The drive combo asks the directory list to move to the
 * drive's current folder. After moving, the directory list refills itself and pushes its folder to
 * the file list, the drive combo and an optional path label. Each component keeps its data in
 * members and refills its window from them whenever the window exists. The helpers list a folder's
 * entries, sort names ignoring case in the user's locale, and read a file's local change day.
 */
#include "pixindex/components/win32/file_controls.h"

#include <algorithm>

#include "pixindex/components/file_masks.h"
#include "pixindex/components/win32/form.h"
#include "pixindex/display_path.h"
#include "pixindex/page_lines.h"
#include "pixindex/short_date.h"

namespace components {

std::vector<std::string> FindEntries(const std::string& folder, const std::string& pattern, bool folders) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  // A folder that does not exist, or a pattern with no match, gives an empty list.
  HANDLE search = FindFirstFileA(pixmoor::FullPathOf(folder, pattern).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::string name = found.cFileName;
    if (name == "." || name == "..") continue;
    if (found.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) continue;
    // Only folders or only files are kept, as `folders` asks.
    if (((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) != folders) continue;
    names.push_back(name);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return names;
}

void SortNames(std::vector<std::string>& names) {
  // The sort is stable, so names that compare equal ignoring case keep the order in which they
  // were found.
  std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.c_str(), -1, b.c_str(), -1) == CSTR_LESS_THAN;
  });
}

bool FileChangeDay(const std::string& path, int64_t& day) {
  // The file's own directory entry (Windows 95 has no call that reads
  // one entry's attributes and times by path); a name holds no wildcard.
  WIN32_FIND_DATAA data;
  HANDLE search = FindFirstFileA(path.c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return false;
  FILETIME local;
  SYSTEMTIME time;
  // The write time is in UTC; it is turned into local time and then into calendar fields.
  if (!FileTimeToLocalFileTime(&data.ftLastWriteTime, &local) || !FileTimeToSystemTime(&local, &time)) return false;
  // Years before 1980 are rejected, and `day` is left as it was.
  if (time.wYear < 1980) return false;
  day = pixmoor::DayNumber({time.wYear, time.wMonth, time.wDay});
  return true;
}

// --- TDriveComboBox ---------------------------------------------------------

HWND TDriveComboBox::MakeWindow(HWND parentWindow, const RECT& rect) {
  HWND hwnd = MakeStandard(parentWindow, rect, "COMBOBOX", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0);
  if (!hwnd) return nullptr;
  // The height of a combo box includes its drop-down list; eight times the edit height lets the
  // list show several rows.
  SetWindowPos(hwnd, nullptr, 0, 0, rect.right - rect.left, (rect.bottom - rect.top) * 8, SWP_NOMOVE | SWP_NOZORDER);
  Fill();
  return hwnd;
}

void TDriveComboBox::Fill() {
  // `letters_[i]` is the drive of combo item i; `Command` relies on that.
  letters_.clear();
  SendMessageA(Handle(), CB_RESETCONTENT, 0, 0);
  // The system's list of drives, and any drive whose root answers: under
  // Wine a drive mapped while the session runs reaches the list only later.
  const DWORD drives = GetLogicalDrives();
  for (int i = 0; i < 26; ++i) {
    const char letter = static_cast<char>('A' + i);
    const char root[4] = {letter, ':', '\\', '\0'};
    // A and B are listed only when in the drive mask. Any other letter is also listed when its
    // root's type is above `DRIVE_NO_ROOT_DIR`; for example, D missing from the mask but reported
    // as `DRIVE_FIXED` is listed.
    if (!(drives & (1u << i)) && (i < 2 || GetDriveTypeA(root) <= DRIVE_NO_ROOT_DIR)) continue;
    letters_.push_back(letter);
    const char text[3] = {letter, ':', '\0'};
    SendMessageA(Handle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  }
  SetDrive(drive_);
}

void TDriveComboBox::SetDrive(char letter) {
  // Lower-case letters become upper case. `drive_` is stored even when the letter is not listed or
  // there is no window yet.
  drive_ = letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
  const auto at = std::find(letters_.begin(), letters_.end(), drive_);
  if (Handle() && at != letters_.end()) SendMessageA(Handle(), CB_SETCURSEL, static_cast<WPARAM>(at - letters_.begin()), 0);
}

void TDriveComboBox::Command(WORD code) {
  if (code != CBN_SELCHANGE) return;
  // With nothing selected, `CB_GETCURSEL` answers `CB_ERR` (-1), which the range check rejects.
  const LRESULT index = SendMessageA(Handle(), CB_GETCURSEL, 0, 0);
  if (index < 0 || static_cast<size_t>(index) >= letters_.size()) return;
  const char letter = letters_[static_cast<size_t>(index)];
  // The drive's own current folder, as the system keeps it per drive.
  const char drive[3] = {letter, ':', '\0'};
  char full[MAX_PATH];
  // A bare `X:` resolves to the folder the system keeps as current on that drive. When that fails,
  // the root is used.
  const DWORD length = GetFullPathNameA(drive, MAX_PATH, full, nullptr);
  const std::string folder = length > 0 && length < MAX_PATH ? std::string(full, length) : std::string(drive) + "\\";
  // A successful move calls `Changed`, which already sets the combo to the new folder's drive.
  if (dirList_ && !dirList_->SetDirectory(folder)) {
    SetDrive(drive_);  // an unready drive: stay where we were
    return;
  }
  drive_ = letter;
}

// --- TDirectoryListBox ------------------------------------------------------

HWND TDirectoryListBox::MakeWindow(HWND parentWindow, const RECT& rect) {
  HWND hwnd = MakeStandard(parentWindow, rect, "LISTBOX",
                           WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS |
                               LBS_NOINTEGRALHEIGHT,
                           WS_EX_CLIENTEDGE);
  if (hwnd) {
    // The owner-drawn items need a fixed height, because `DrawItem` fits the folder picture to the
    // row.
    SendMessageA(hwnd, LB_SETITEMHEIGHT, 0, Scaled(20));
    Fill();
  }
  return hwnd;
}

bool TDirectoryListBox::SetDirectory(const std::string& path) {
  char full[MAX_PATH];
  const DWORD length = GetFullPathNameA(path.c_str(), MAX_PATH, full, nullptr);
  // The call fails (0) or needs a larger buffer (`MAX_PATH` or more).
  if (length == 0 || length >= MAX_PATH) return false;
  std::string folder(full, length);
  while (folder.size() > 3 && folder.back() == '\\') folder.pop_back();
  const DWORD attributes = GetFileAttributesA(folder.c_str());
  // A missing path or a file leaves the current folder and lists unchanged.
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
  directory_ = folder;
  subFolders_ = FindEntries(directory_, "*.*", true);
  SortNames(subFolders_);
  Fill();
  // `Changed` runs after `Fill`, so the linked components follow a list that already shows the new
  // folder.
  Changed();
  return true;
}

bool TDirectoryListBox::OpenSubFolder(const std::string& name) {
  // Only names in the current listing are accepted.
  if (std::find(subFolders_.begin(), subFolders_.end(), name) == subFolders_.end()) return false;
  return SetDirectory(pixmoor::FullPathOf(directory_, name));
}

bool TDirectoryListBox::OpenParent() {
  const std::vector<std::string> entries = PathEntries(directory_);
  // With fewer than two path entries there is no parent; the entry before the last is taken as the
  // parent.
  if (entries.size() < 2) return false;
  return SetDirectory(PathOfEntry(directory_, entries.size() - 2));
}

void TDirectoryListBox::Fill() {
  if (!Handle()) return;
  // Drawing is off while the list is refilled, so the list does not flicker item by item.
  SendMessageA(Handle(), WM_SETREDRAW, FALSE, 0);
  SendMessageA(Handle(), LB_RESETCONTENT, 0, 0);
  const std::vector<std::string> path = PathEntries(directory_);
  int level = 0;
  for (const std::string& entry : path) {
    const LRESULT at = SendMessageA(Handle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
    // The item data of a path entry is its depth. This list has no `LBS_SORT`, so `LB_ADDSTRING`
    // appends and the index equals the order of adding.
    SendMessageA(Handle(), LB_SETITEMDATA, static_cast<WPARAM>(at), level++);
  }
  for (const std::string& name : subFolders_) {
    const LRESULT at = SendMessageA(Handle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    // Subfolders sit one level below the last path entry, because `level` is then the path's entry
    // count.
    SendMessageA(Handle(), LB_SETITEMDATA, static_cast<WPARAM>(at), level | 0x100);  // 0x100: a closed folder
  }
  // The current folder, the last path entry, is selected.
  SendMessageA(Handle(), LB_SETCURSEL, path.empty() ? 0 : path.size() - 1, 0);
  SendMessageA(Handle(), WM_SETREDRAW, TRUE, 0);
  InvalidateRect(Handle(), nullptr, TRUE);
}

void TDirectoryListBox::Changed() {
  if (fileList_) fileList_->SetDirectory(directory_);
  // Only a path that starts with a drive letter updates the combo.
  if (driveCombo_ && directory_.size() >= 2 && directory_[1] == ':') driveCombo_->SetDrive(directory_[0]);
  if (dirLabel_) {
    // The label's own bold font measures the text, in screen pixels.
    HDC dc = GetDC(dirLabel_->Handle());
    // The label's bold font is selected, so widths measured here match the label's drawing.
    HGDIOBJ old = SelectObject(dc, Form()->BoldFont());
    const auto widthOf = [dc](const std::string& text) {
      SIZE size{0, 0};
      GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
      return static_cast<int>(size.cx);
    };
    // The label width is given in design units and scaled to pixels to match the measured widths.
    dirLabel_->SetCaption(pixmoor::ShortenedPath(directory_, Scaled(labelWidth_), widthOf));
    SelectObject(dc, old);
    ReleaseDC(dirLabel_->Handle(), dc);
  }
}

void TDirectoryListBox::Command(WORD code) {
  if (code != LBN_DBLCLK) return;
  const LRESULT index = SendMessageA(Handle(), LB_GETCURSEL, 0, 0);
  if (index < 0) return;
  const size_t pathCount = PathEntries(directory_).size();
  const auto at = static_cast<size_t>(index);
  // Indexes below the path count are path entries; the rest are subfolders by offset. For example,
  // with three path entries, index 4 is `subFolders_[1]`.
  if (at < pathCount) {
    SetDirectory(PathOfEntry(directory_, at));
  } else if (at - pathCount < subFolders_.size()) {
    // The name is copied, because opening it replaces `subFolders_` while the name is still in
    // use.
    const std::string name = subFolders_[at - pathCount];
    OpenSubFolder(name);
  }
}

bool TDirectoryListBox::DrawItem(const DRAWITEMSTRUCT& item) {
  // An empty list still sends a drawing request with `itemID` -1; there is no item to paint.
  if (item.itemID == static_cast<UINT>(-1)) return true;
  HDC dc = item.hDC;
  const bool selected = (item.itemState & ODS_SELECTED) != 0;
  FillRect(dc, &item.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  // The low byte of the item data is the depth; bit `0x100` marks a closed subfolder.
  const int level = static_cast<int>(item.itemData & 0xFF);
  const bool closed = (item.itemData & 0x100) != 0;
  // Each level indents by `Scaled(10)`. For example, level 2 starts at `Scaled(10)*2 + Scaled(4)`
  // from the left.
  const int indent = Scaled(10) * level + Scaled(4);
  const int height = item.rcItem.bottom - item.rcItem.top;
  // A small folder: a tab and a body, open (lighter) for the path.
  RECT body = {item.rcItem.left + indent, item.rcItem.top + height / 4 + 1, item.rcItem.left + indent + Scaled(16),
               item.rcItem.bottom - height / 4};
  RECT tab = {body.left, body.top - 2, body.left + Scaled(7), body.top};
  HBRUSH folderBrush = CreateSolidBrush(closed ? RGB(200, 170, 60) : RGB(240, 215, 110));
  FillRect(dc, &body, folderBrush);
  FillRect(dc, &tab, folderBrush);
  FrameRect(dc, &body, GetSysColorBrush(COLOR_BTNSHADOW));
  // The brush is made for each item and deleted once that item is drawn.
  DeleteObject(folderBrush);
  char text[MAX_PATH] = {};
  const LRESULT length = SendMessageA(Handle(), LB_GETTEXTLEN, item.itemID, 0);
  // The text is read only when it fits the buffer; otherwise the item draws with no text.
  if (length >= 0 && length < MAX_PATH) SendMessageA(Handle(), LB_GETTEXT, item.itemID, reinterpret_cast<LPARAM>(text));
  RECT textRect = item.rcItem;
  textRect.left = body.right + Scaled(5);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  DrawTextA(dc, text, -1, &textRect, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  if (item.itemState & ODS_FOCUS) DrawFocusRect(dc, &item.rcItem);
  return true;
}

// --- TFileListBox -----------------------------------------------------------

HWND TFileListBox::MakeWindow(HWND parentWindow, const RECT& rect) {
  // Unlike the directory list, this list is not owner-drawn and shows plain strings.
  HWND hwnd = MakeStandard(parentWindow, rect, "LISTBOX", WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                           WS_EX_CLIENTEDGE);
  if (hwnd) Update();
  return hwnd;
}

void TFileListBox::SetMask(const std::string& mask) {
  mask_ = mask;
  Update();
}

void TFileListBox::SetDirectory(const std::string& path) {
  directory_ = path;
  Update();
}

void TFileListBox::Update() {
  items_.clear();
  // With no folder set, the list is emptied.
  if (!directory_.empty()) {
    // Each pattern of the mask is searched separately. Folders that match a pattern are added in
    // brackets among the files and sorted with them.
    for (const std::string& pattern : SplitMask(mask_)) {
      for (const std::string& name : FindEntries(directory_, pattern, false)) items_.push_back(name);
      for (const std::string& name : FindEntries(directory_, pattern, true)) items_.push_back("[" + name + "]");
    }
    SortNames(items_);
  }
  // `items_` is filled even without a window; `MakeWindow` calls `Update` again once the window
  // exists.
  if (!Handle()) return;
  SendMessageA(Handle(), WM_SETREDRAW, FALSE, 0);
  SendMessageA(Handle(), LB_RESETCONTENT, 0, 0);
  for (const std::string& item : items_) SendMessageA(Handle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
  SendMessageA(Handle(), WM_SETREDRAW, TRUE, 0);
  InvalidateRect(Handle(), nullptr, TRUE);
}

}  // namespace components
