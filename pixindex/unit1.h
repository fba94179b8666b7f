// Unit1: PXM97's two forms. TForm1 is the main window, where the user picks
// a drive, a folder, a mask, whether sub-folders count and an earliest
// change date, then writes the picture page; THelpForm is the About window.
#pragma once

#include <cstdint>
#include <string>

#include "pixindex/components/win32/application.h"
#include "pixindex/components/win32/dialogs.h"
#include "pixindex/components/win32/file_controls.h"
#include "pixindex/components/win32/picture_controls.h"
#include "pixindex/components/win32/std_controls.h"
#include "pixindex/page_lines.h"

namespace pixmoor {

using namespace components;

class THelpForm : public TForm {
 public:
  THelpForm();
  TPanel Panel1;
  TPanel Panel2;
  TButton CloseButton;
  TMemo English;
  TMemo Deutsch;

  void CloseButtonClick();

 protected:
  void Arrange() override;
};

class TForm1 : public TForm {
 public:
  explicit TForm1(THelpForm& helpForm);

  TPanel Panel1;
  TImage Image1;
  TLabel LblDrive;
  TLabel LblFolder;
  TLabel DirLabel;
  TLabel LblMask;
  TLabel LblFiles;
  TLabel LblInclude;
  TLabel LblDate;
  TDriveComboBox DriveComboBox1;
  TDirectoryListBox DirListBox;
  TFileListBox ListBox;
  TCheckBox SubCheckBox;
  TComboBox SMask;
  TButton HtmlButton;
  TButton HelpButton;
  TButton CloseButton;
  TMemo Header;
  TCheckBox DateCheckBox;
  TEdit Datum;
  TSaveDialog SaveDialog;

  // Program-wide settings of Unit1.
  Language UiLanguage = Language::English;
  bool HeaderFileFound = false;
  int64_t FilterDate;  // a day, counted as pixmoor::DayNumber does

  void FormCreate();
  void FormActivate();
  void SMaskExit();
  void LblIncludeClick();
  void DateCheckBoxClick();
  void LblDateClick();
  void DatumExit();
  void HtmlButtonClick();
  void HelpButtonClick();
  void CloseButtonClick();

 protected:
  void Arrange() override;

 private:
  // The program's own message: the default beep, then the plain box.
  void ShowMessage(const char* english, const char* german);
  THelpForm& helpForm_;
};

}  // namespace pixmoor
