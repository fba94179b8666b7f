// HtmlButtonClick of TForm1: asks for the output file, checks its drive and
// whether it exists, writes the picture page through the folder list and
// opens it with the system's "open" action.
#include <windows.h>

#include <shellapi.h>

#include <cctype>

#include "pixindex/io_messages.h"
#include "pixindex/page_file.h"
#include "pixindex/page_writer.h"
#include "pixindex/short_date.h"
#include "pixindex/unit1.h"

namespace pixmoor {

namespace {

// The walk moves the window's own folder list; the file list and the
// folder label follow it.
struct FolderListWalk : FolderWalk {
  explicit FolderListWalk(TForm1& owner) : form(owner) {}
  std::string CurrentPath() override { return form.DirListBox.Directory(); }
  std::string DisplayPath() override { return form.DirLabel.Caption(); }
  std::vector<std::string> Pictures() override { return form.ListBox.Items(); }
  std::vector<std::string> SubFolders() override { return form.DirListBox.SubFolders(); }
  bool OpenSubFolder(const std::string& name) override { return form.DirListBox.OpenSubFolder(name); }
  bool OpenParent() override { return form.DirListBox.OpenParent(); }
  // Entries without a date of their own (sub-folders shown as [name],
  // files dated before 1980) give none, so the date filter leaves them
  // out: nothing says they changed on or after the day asked for.
  bool ModifiedDay(const std::string& fullPath, int64_t& day) override {
    return components::FileChangeDay(fullPath, day);
  }
  TForm1& form;
};

bool FileExists(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

void TForm1::HtmlButtonClick() {
  const bool german = UiLanguage == Language::German;
  if (DateCheckBox.Checked()) DatumExit();

  SaveDialog.initialDir = DirLabel.Caption();
  SaveDialog.fileName = "!PictureIndex.htm";
  SaveDialog.filter = "HTML-files|*.htm";
  SaveDialog.defaultExt = "htm";
  SaveDialog.pathMustExist = true;
  if (!SaveDialog.Execute(Handle())) return;
  const std::string path = SaveDialog.fileName;

  // The image paths carry no drive: they resolve only on the page's drive.
  const char first = path.empty() ? '\0' : static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
  if (first != DriveComboBox1.Drive()) {
    ShowMessage("Pictures and HTML-file must be on the same drive!",
                "Bilder und HTML-Datei m\xFCssen auf demselben Laufwerk liegen!");
    return;
  }
  if (FileExists(path)) {
    MessageBeep(0);
    const int answer = ShowMessageForm(Handle(), MessageKind::Warning, "Warnung",
                                       german ? "Datei existiert schon - m\xF6" "chten Sie die Datei \xFC" "berschreiben?"
                                              : "File already exists - do you want to overwrite it?");
    if (answer != IDYES) return;
  }

  PageSettings settings;
  settings.language = UiLanguage;
  settings.headerFileFound = HeaderFileFound;
  settings.headerLines = Header.Lines();
  settings.subFolders = SubCheckBox.Checked();
  settings.dateFilter = DateCheckBox.Checked();
  settings.filterDay = FilterDate;

  const std::string start = DirListBox.Directory();
  PageFile file;
  int error = file.Create(path);
  if (!error) {
    FolderListWalk walk(*this);
    error = WritePicturePage(walk, settings, file);
    const int closeError = file.Close();
    if (!error) error = closeError;
  }
  // A failed write leaves the walk where it stopped: the folder list goes
  // back to where the user left it.
  if (DirListBox.Directory() != start) DirListBox.SetDirectory(start);
  if (error) {
    Application->ShowException(IoErrorMessage(error));
    return;
  }
  ShellExecuteA(Application->MainWindow(), "open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace pixmoor
