// CAppletLauncher: one per embed. Keeps the short path of the file the
// browser saved and the mode switch the menu chose, and starts the
// interpreter with the command line they make.
#pragma once

#include "launcher/classes/class_string.h"
#include "launcher/core/launch_command.h"

namespace tmb {

class CAppletLauncher {
 public:
  // Keeps the file's short (8.3) path, or the name as given when the
  // system has no short form for it.
  void SetAppletFile(const char* fileName);
  // Starts "tamble.exe" with its window shown, without waiting: 1 when
  // the system started it, else 0. Nothing is shown on failure.
  int Launch();

  LaunchModes modes{0, 0, 0, 0};
  CString appletPath;
};

}  // namespace tmb
