/*
 * Holds the layout tables for Form1 and HelpForm, where each entry names a component with its
 * design-unit bounds (left, top, width, height), caption and window id. Describe looks components
 * up in them by name. Each form's own entry comes first, because Describe falls back to it.
 */
#include "pixindex/unit1_forms.h"

#include <cstring>

#include "pixindex/unit1_ids.h"

namespace pixmoor {

// The form's own entry has id 0; Panel1's zero size is replaced at run time by TForm1::Arrange.
const ComponentDescription Form1Description[] = {
    {"Form1", {0, 0, 583, 410}, "Pixmoor", 0},
    {"Panel1", {0, 0, 0, 0}, "", IdForm1Panel},  // fills the form
    {"Image1", {1, 1, 573, 376}, "", IdImage1},
    {"LblDrive", {8, 8, 293, 16}, "Select drive:", IdLblDrive},
    {"LblFolder", {8, 56, 353, 16}, "Select folder:", IdLblFolder},
    {"DirLabel", {132, 52, 161, 16}, "", IdDirLabel},
    {"LblMask", {372, 8, 197, 16}, "Selection mask:", IdLblMask},
    {"LblFiles", {372, 56, 197, 16}, "Selected files in this folder:", IdLblFiles},
    {"LblInclude", {24, 304, 245, 16}, "Include sub-folders", IdLblInclude},
    {"LblDate", {320, 304, 149, 16}, "Check date >=", IdLblDate},
    {"DriveComboBox1", {8, 28, 217, 22}, "", IdDriveComboBox1},
    {"DirListBox", {8, 76, 357, 221}, "", IdDirListBox},
    {"ListBox", {372, 76, 193, 221}, "", IdListBox},
    {"SubCheckBox", {8, 306, 13, 13}, "", IdSubCheckBox},
    {"SMask", {372, 28, 193, 24}, "", IdSMask},
    {"HtmlButton", {8, 340, 193, 33}, "Create HTML-&File", IdHtmlButton},
    {"HelpButton", {304, 340, 121, 33}, "&About", IdHelpButton},
    {"CloseButton", {444, 340, 121, 33}, "&Close", IdCloseButton},
    {"Header", {100, 200, 185, 89}, "", IdHeader},
    {"DateCheckBox", {304, 306, 13, 13}, "", IdDateCheckBox},
    {"Datum", {468, 304, 97, 24}, "", IdDatum},
};
// Counted from the array size, so adding an entry needs no other change.
const int Form1DescriptionCount = sizeof Form1Description / sizeof Form1Description[0];

// Panel1 lies along the bottom, 41 high; Panel2 at its right holds the
// button; the memos fill the rest. The places of the aligned components
// follow the form's client area when it is shown.
const ComponentDescription HelpFormDescription[] = {
    {"HelpForm", {0, 0, 560, 432}, "About", 0},
    {"Panel1", {0, 0, 0, 41}, "", IdHelpPanel1},
    {"Panel2", {0, 0, 125, 41}, "", IdHelpPanel2},
    {"CloseButton", {12, 4, 105, 33}, "&Close", IdHelpCloseButton},
    {"English", {0, 0, 0, 0}, "", IdHelpEnglish},
    {"Deutsch", {0, 0, 0, 0}, "", IdHelpDeutsch},
};
// Counted the same way as Form1DescriptionCount.
const int HelpFormDescriptionCount = sizeof HelpFormDescription / sizeof HelpFormDescription[0];

// A linear search with strcmp, so name must not be null. With duplicate names the first entry
// wins, and an unknown name returns form[0], the form's own entry.
const ComponentDescription& Describe(const ComponentDescription* form, int count, const char* name) {
  for (int i = 0; i < count; ++i) {
    if (std::strcmp(form[i].name, name) == 0) return form[i];
  }
  return form[0];
}

}  // namespace pixmoor
