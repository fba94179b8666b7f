// The window ids of PXM97's controls: the program's forms use them, and so
// does pxmdrive, which works the program through its windows.
#pragma once

namespace pixmoor {

enum Form1Id {
  IdForm1Panel = 100,
  IdImage1,
  IdLblDrive,
  IdLblFolder,
  IdDirLabel,
  IdLblMask,
  IdLblFiles,
  IdLblInclude,
  IdLblDate,
  IdDriveComboBox1 = 110,
  IdDirListBox,
  IdListBox,
  IdSubCheckBox,
  IdSMask,
  IdHtmlButton,
  IdHelpButton,
  IdCloseButton,
  IdHeader,
  IdDateCheckBox,
  IdDatum,
};

enum HelpFormId {
  IdHelpPanel1 = 200,
  IdHelpPanel2,
  IdHelpCloseButton,
  IdHelpEnglish,
  IdHelpDeutsch,
};

// The window classes of the two forms.
constexpr const char* Form1Class = "TForm1";
constexpr const char* HelpFormClass = "THelpForm";

}  // namespace pixmoor
