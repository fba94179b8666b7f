// The drive chooser, the folder list and the file list, linked as a user
// sees them: choosing a drive opens its current folder in the folder list,
// opening a folder there lists its files and renews the folder label.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pixindex/components/win32/std_controls.h"

namespace components {

class TDirectoryListBox;
class TFileListBox;

// The drive letters in upper case ("C:"), the current one chosen.
class TDriveComboBox : public TControl {
 public:
  using TControl::TControl;
  void SetDirList(TDirectoryListBox* list) { dirList_ = list; }
  char Drive() const { return drive_; }
  void SetDrive(char letter);  // shows the letter; does not open anything
  void Command(WORD code) override;

 protected:
  HWND MakeWindow(HWND parentWindow, const RECT& rect) override;

 private:
  void Fill();
  TDirectoryListBox* dirList_ = nullptr;
  std::vector<char> letters_;
  char drive_ = 'C';
};

// The root, each folder down to the current one, then the current folder's
// sub-folders in case-insensitive order (hidden and system folders left
// out). A double click opens an entry.
class TDirectoryListBox : public TControl {
 public:
  using TControl::TControl;
  void SetFileList(TFileListBox* list) { fileList_ = list; }
  void SetDirLabel(TLabel* label, int labelWidth) {
    dirLabel_ = label;
    labelWidth_ = labelWidth;
  }
  void SetDriveCombo(TDriveComboBox* combo) { driveCombo_ = combo; }

  const std::string& Directory() const { return directory_; }
  // Opens a folder; false (nothing changes) when it is not a folder.
  bool SetDirectory(const std::string& path);
  const std::vector<std::string>& SubFolders() const { return subFolders_; }
  bool OpenSubFolder(const std::string& name);
  bool OpenParent();

  void Command(WORD code) override;
  bool DrawItem(const DRAWITEMSTRUCT& item) override;

 protected:
  HWND MakeWindow(HWND parentWindow, const RECT& rect) override;

 private:
  void Fill();
  void Changed();
  TFileListBox* fileList_ = nullptr;
  TLabel* dirLabel_ = nullptr;
  int labelWidth_ = 0;
  TDriveComboBox* driveCombo_ = nullptr;
  std::string directory_;
  std::vector<std::string> subFolders_;
};

// The entries of a folder that match the mask's patterns, searched pattern
// by pattern: files and sub-folders (shown as [name]), hidden and system
// entries left out, sorted in case-insensitive order; an entry found by
// two patterns is listed twice.
class TFileListBox : public TControl {
 public:
  using TControl::TControl;
  const std::string& Mask() const { return mask_; }
  void SetMask(const std::string& mask);
  void SetDirectory(const std::string& path);
  const std::string& Directory() const { return directory_; }
  const std::vector<std::string>& Items() const { return items_; }
  void Update();

 protected:
  HWND MakeWindow(HWND parentWindow, const RECT& rect) override;

 private:
  std::string mask_ = "*.*";
  std::string directory_;
  std::vector<std::string> items_;
};

// The entries of `folder` matching `pattern`, in the order the system gives
// them; `folders` picks sub-folders or all other entries.
std::vector<std::string> FindEntries(const std::string& folder, const std::string& pattern, bool folders);
// Case-insensitive order of the system's collation.
void SortNames(std::vector<std::string>& names);
// The last change of a file as a day in local time, days since 1 January
// 1970; false for entries without a date of their own (folders, missing
// files, files dated before 1980).
bool FileChangeDay(const std::string& path, int64_t& day);

}  // namespace components
