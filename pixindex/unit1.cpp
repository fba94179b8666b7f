/*
 * Builds PXM97's main window and About window from the description tables, wires their events, and
 * runs the main window's start-up, language choice and date filter. The constructors place every
 * control and link drive, folder and file lists. FormCreate loads the optional picture and header
 * files and switches to German captions when the marker file exists. FormActivate applies the
 * first mask and puts today's date into Datum, and DatumExit turns that text into FilterDate.
 * UiLanguage, set in FormCreate, picks the language for messages and the About window.
 */
#include "pixindex/unit1.h"

#include "pixindex/header_lines.h"
#include "pixindex/help_texts.h"
#include "pixindex/short_date.h"
#include "pixindex/unit1_forms.h"
#include "pixindex/unit1_ids.h"

namespace pixmoor {

namespace {

// Both lookups go by component name; an unknown name yields the form's own entry, so its bounds
// and caption would be the whole form's.
const ComponentDescription& D1(const char* name) { return Describe(Form1Description, Form1DescriptionCount, name); }
const ComponentDescription& DH(const char* name) {
  return Describe(HelpFormDescription, HelpFormDescriptionCount, name);
}

// The first entry joins all four kinds; the constructor and FormActivate both select index 0, and
// SetDropDownCount(5) matches these five entries.
const char* const Masks[] = {"*.gif;*.jpg;*.jpeg;*.bmp;*.pcx", "*.gif", "*.jpg;*.jpeg", "*.bmp", "*.pcx"};

// Its presence marks a German Windows installation; it is never started.
const char* const GermanMarker = "C:\\Programme\\Zubeh\xF6r\\Wordpad.exe";

// Delphi's day 0, 30 December 1899: the filter date before DatumExit runs.
const int64_t DateTimeZero = DayNumber({1899, 12, 30});

bool FileExists(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Local time, so the date is the user's calendar day, not the UTC one.
CivilDate Today() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return {now.wYear, now.wMonth, now.wDay};
}

// GetLocaleInfoA's count includes the terminator, so length - 1 characters are kept; for
// "M/d/yyyy" it returns 9 and 8 are kept. A count of 0 (failure) or 1 (empty value) gives the
// fallback.
std::string LocaleText(LCTYPE item, const char* fallback) {
  char text[100];
  const int length = GetLocaleInfoA(LOCALE_USER_DEFAULT, item, text, sizeof text);
  return length > 1 ? std::string(text, static_cast<size_t>(length - 1)) : fallback;
}

// The header file's bytes; false when it cannot be opened or read.
bool ReadHeaderFile(const std::string& path, std::string& bytes) {
  // FILE_SHARE_READ lets other programs keep reading the file while it is open here.
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  char block[4096];
  DWORD got = 0;
  bool ok = true;
  // At most 16 MB: a header is a few lines.
  while (bytes.size() < (16u << 20) && (ok = ReadFile(file, block, sizeof block, &got, nullptr) != 0) && got > 0) {
    bytes.append(block, got);
  }
  CloseHandle(file);
  // ok turns false only when a ReadFile call fails; reaching the end of the file (got 0) or the 16
  // MB cap leaves it true, and bytes may be part-filled when it is false.
  return ok;
}

}  // namespace

// --- THelpForm --------------------------------------------------------------

THelpForm::THelpForm()
    : TForm("HelpForm", DH("HelpForm").bounds, FormStyle{HelpFormClass, false, false}),
      Panel1(this, "Panel1", DH("Panel1").bounds, IdHelpPanel1),
      Panel2(&Panel1, "Panel2", DH("Panel2").bounds, IdHelpPanel2),
      CloseButton(&Panel2, "CloseButton", DH("CloseButton").bounds, IdHelpCloseButton),
      English(this, "English", DH("English").bounds, IdHelpEnglish),
      Deutsch(this, "Deutsch", DH("Deutsch").bounds, IdHelpDeutsch) {
  SetCaption(DH("HelpForm").caption);
  CloseButton.SetCaption(DH("CloseButton").caption);
  CloseButton.OnClick = [this] { CloseButtonClick(); };
  // Escape and Enter both go to CloseButton, so either one closes the window.
  SetCancelButton(&CloseButton);
  SetDefaultButton(&CloseButton);
  SetActiveControl(&CloseButton);
  for (TMemo* memo : {&English, &Deutsch}) {
    memo->SetReadOnly(true);
    memo->SetVerticalScrollBar(true);
  }
  English.SetLines(AboutTextEnglish());
  Deutsch.SetLines(AboutTextGerman());
  // English shows first; HelpButtonClick swaps the two memos when the interface is German.
  Deutsch.SetVisible(false);
}

// Scaled turns the table's design units into pixels. Panel1 takes the bottom strip, and Panel2
// sits at Panel1's right end in Panel1's own coordinates (top 0, bottom panelHeight). Both memos
// get the same rectangle above the strip, since only one of them is visible.
void THelpForm::Arrange() {
  RECT client;
  GetClientRect(Handle(), &client);
  const int panelHeight = Scaled(DH("Panel1").bounds.height);
  const int panel2Width = Scaled(DH("Panel2").bounds.width);
  Panel1.SetPixelRect({0, client.bottom - panelHeight, client.right, client.bottom});
  Panel2.SetPixelRect({client.right - panel2Width, 0, client.right, panelHeight});
  English.SetPixelRect({0, 0, client.right, client.bottom - panelHeight});
  Deutsch.SetPixelRect({0, 0, client.right, client.bottom - panelHeight});
}

// MrOk ends the ShowModal call made in TForm1::HelpButtonClick.
void THelpForm::CloseButtonClick() { SetModalResult(MrOk); }

// --- TForm1 -----------------------------------------------------------------

TForm1::TForm1(THelpForm& helpForm)
    : TForm("Form1", D1("Form1").bounds, FormStyle{Form1Class, true, false}),
      Panel1(this, "Panel1", D1("Panel1").bounds, IdForm1Panel),
      Image1(&Panel1, "Image1", D1("Image1").bounds, IdImage1),
      LblDrive(&Panel1, "LblDrive", D1("LblDrive").bounds, IdLblDrive),
      LblFolder(&Panel1, "LblFolder", D1("LblFolder").bounds, IdLblFolder),
      DirLabel(&Panel1, "DirLabel", D1("DirLabel").bounds, IdDirLabel),
      LblMask(&Panel1, "LblMask", D1("LblMask").bounds, IdLblMask),
      LblFiles(&Panel1, "LblFiles", D1("LblFiles").bounds, IdLblFiles),
      LblInclude(&Panel1, "LblInclude", D1("LblInclude").bounds, IdLblInclude),
      LblDate(&Panel1, "LblDate", D1("LblDate").bounds, IdLblDate),
      DriveComboBox1(&Panel1, "DriveComboBox1", D1("DriveComboBox1").bounds, IdDriveComboBox1),
      DirListBox(&Panel1, "DirListBox", D1("DirListBox").bounds, IdDirListBox),
      ListBox(&Panel1, "ListBox", D1("ListBox").bounds, IdListBox),
      SubCheckBox(&Panel1, "SubCheckBox", D1("SubCheckBox").bounds, IdSubCheckBox),
      SMask(&Panel1, "SMask", D1("SMask").bounds, IdSMask),
      HtmlButton(&Panel1, "HtmlButton", D1("HtmlButton").bounds, IdHtmlButton),
      HelpButton(&Panel1, "HelpButton", D1("HelpButton").bounds, IdHelpButton),
      CloseButton(&Panel1, "CloseButton", D1("CloseButton").bounds, IdCloseButton),
      Header(&Panel1, "Header", D1("Header").bounds, IdHeader),
      DateCheckBox(&Panel1, "DateCheckBox", D1("DateCheckBox").bounds, IdDateCheckBox),
      Datum(&Panel1, "Datum", D1("Datum").bounds, IdDatum),
      FilterDate(DateTimeZero),
      helpForm_(helpForm) {
  SetCaption(D1("Form1").caption);
  // Only these nine components carry captions in the table; the remaining controls keep theirs
  // empty.
  for (TControl* control : std::initializer_list<TControl*>{&LblDrive, &LblFolder, &LblMask, &LblFiles, &LblInclude,
                                                            &LblDate, &HtmlButton, &HelpButton, &CloseButton}) {
    control->SetCaption(D1(control->Name().c_str()).caption);
  }
  // The built-in background; FormCreate replaces it when PXM97.bmp exists next to the program.
  Image1.LoadFromResource("PXM97_BACKGROUND");
  DirLabel.SetVisible(false);
  Header.SetVisible(false);
  // The drive box drives the folder list, which fills the file list and the hidden DirLabel, cut
  // to the label's design width.
  DriveComboBox1.SetDirList(&DirListBox);
  DirListBox.SetFileList(&ListBox);
  DirListBox.SetDirLabel(&DirLabel, D1("DirLabel").bounds.width);
  DirListBox.SetDriveCombo(&DriveComboBox1);
  SMask.SetItems(std::vector<std::string>(std::begin(Masks), std::end(Masks)));
  SMask.SetItemIndex(0);
  SMask.SetDropDownCount(5);
  SubCheckBox.SetChecked(true);
  // Datum stays disabled until DateCheckBox is checked.
  Datum.SetEnabled(false);
  HtmlButton.SetDefault(true);
  SetDefaultButton(&HtmlButton);
  SetActiveControl(&DriveComboBox1);

  OnActivate = [this] { FormActivate(); };
  SMask.OnExit = [this] { SMaskExit(); };
  LblInclude.OnClick = [this] { LblIncludeClick(); };
  DateCheckBox.OnClick = [this] { DateCheckBoxClick(); };
  LblDate.OnClick = [this] { LblDateClick(); };
  Datum.OnExit = [this] { DatumExit(); };
  HtmlButton.OnClick = [this] { HtmlButtonClick(); };
  HelpButton.OnClick = [this] { HelpButtonClick(); };
  CloseButton.OnClick = [this] { CloseButtonClick(); };
}

// GetCurrentDirectoryA returns the length without the terminator, the needed size when MAX_PATH is
// too small, or 0 on failure. Only a length between 1 and MAX_PATH - 1 moves the lists, and
// current[0] is then the drive letter.
void TForm1::Arrange() {
  // Panel1 fills the form; the lists start at the program's current folder.
  RECT client;
  GetClientRect(Handle(), &client);
  Panel1.SetPixelRect(client);
  char current[MAX_PATH];
  const DWORD length = GetCurrentDirectoryA(MAX_PATH, current);
  if (length > 0 && length < MAX_PATH) {
    DriveComboBox1.SetDrive(current[0]);
    DirListBox.SetDirectory(std::string(current, length));
  }
}

// The beep comes before the box, and the text follows UiLanguage as FormCreate left it.
void TForm1::ShowMessage(const char* english, const char* german) {
  MessageBeep(0);
  ShowMessageForm(Handle(), MessageKind::Plain, Application->Title(),
                  UiLanguage == Language::German ? german : english);
}

void TForm1::FormCreate() {
  // English is set first, so a start-up that stops early stays English.
  UiLanguage = Language::English;
  const std::string folder = Application->ProgramFolder();
  // A picture or header file that cannot be read is reported, and the
  // rest of the start-up is skipped: built-in picture, English.
  const std::string picture = folder + "PXM97.bmp";
  // A missing picture keeps the resource image; only a picture that exists but fails to load stops
  // start-up.
  if (FileExists(picture)) {
    std::string error;
    if (!Image1.LoadFromFile(picture, error)) {
      Application->ShowException(error);
      return;
    }
  }
  const std::string header = folder + "PXM97.INI";
  // HeaderFileFound records that the file exists, even when reading it then fails.
  HeaderFileFound = FileExists(header);
  if (HeaderFileFound) {
    std::string bytes;
    if (!ReadHeaderFile(header, bytes)) {
      Application->ShowException("Kann Datei " + header + " nicht \xF6" "ffnen");
      return;
    }
    // The header's lines go into the hidden Header memo.
    Header.SetLines(SplitHeaderLines(bytes));
  }
  // The German captions are set in code here, so they override the table captions the constructor
  // set.
  if (FileExists(GermanMarker)) {
    UiLanguage = Language::German;
    HtmlButton.SetCaption("&HTML-Datei erzeugen");
    HelpButton.SetCaption("&Info");
    CloseButton.SetCaption("&Schlie\xDF" "en");
    LblDrive.SetCaption("Laufwerk ausw\xE4hlen:");
    LblFolder.SetCaption("Verzeichnis ausw\xE4hlen:");
    LblMask.SetCaption("Auswahlmaske:");
    LblFiles.SetCaption("Ausgew\xE4hlte Bilder:");
    LblInclude.SetCaption("mit Unterverzeichnissen");
    LblDate.SetCaption("pr\xFC" "fe Datum >=");
  }
}

// Runs on every activation, so the mask goes back to the first entry each time. Datum's text is
// refilled with today's date in the user's short format, while FilterDate keeps what DatumExit
// last set; if GetDateFormatA fails, the old text stays.
void TForm1::FormActivate() {
  SMask.SetItemIndex(0);
  ListBox.SetMask(SMask.Text());
  char today[100];
  if (GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, today, sizeof today) > 0) {
    Datum.SetText(today);
  }
}

// The chosen mask takes effect only here, when the list loses the focus.
void TForm1::SMaskExit() { ListBox.SetMask(SMask.Text()); }

// A click on the label toggles the check box it stands beside.
void TForm1::LblIncludeClick() { SubCheckBox.SetChecked(!SubCheckBox.Checked()); }

void TForm1::DateCheckBoxClick() { Datum.SetEnabled(DateCheckBox.Checked()); }

void TForm1::LblDateClick() {
  // The toggle is followed by DateCheckBoxClick so that Datum's enabled state follows the new
  // check.
  DateCheckBox.SetChecked(!DateCheckBox.Checked());
  DateCheckBoxClick();
}

void TForm1::DatumExit() {
  // The fallbacks are used only when the locale gives no value; "/" is one character, so
  // separator[0] is always a real character.
  const std::string format = LocaleText(LOCALE_SSHORTDATE, "M/d/yyyy");
  const std::string separator = LocaleText(LOCALE_SDATE, "/");
  const CivilDate today = Today();
  CivilDate date;
  // DateOrderOf reads the field order from the pattern, and the current year goes to the parser
  // along with the text.
  if (ParseShortDate(Datum.Text(), DateOrderOf(format), separator[0], today.year, date)) {
    FilterDate = DayNumber(date);
    return;
  }
  ShowMessage("Not a valid Date!", "Ung\xFCltiges Datum!");
  // After an invalid entry the filter falls back to today, not to its previous value.
  FilterDate = DayNumber(today);
}

void TForm1::HelpButtonClick() {
  // Only the German case changes the About window, and nothing switches it back.
  if (UiLanguage == Language::German) {
    helpForm_.SetCaption("Info");
    helpForm_.CloseButton.SetCaption("&Schlie\xDF" "en");
    helpForm_.Deutsch.SetVisible(true);
    helpForm_.English.SetVisible(false);
  }
  helpForm_.ShowModal();
}

// Close on the main window.
void TForm1::CloseButtonClick() { Close(); }

}  // namespace pixmoor
