// What the applet launcher decides without the system: the launch menu's
// items, the mode switch a command selects, the interpreter's command line
// and which path of the saved file it names. Portable, so it is tested
// natively; the Win32 frame only carries these decisions out.
#pragma once

#include <cstdint>
#include <string>

namespace tmb {

// Command ids of the launch menu; they arrive as WM_COMMAND at the hooked
// window.
enum LaunchCommand : unsigned {
  CmdLaunch = 1000,
  CmdAbout = 1001,
  CmdHomePage = 1002,
  CmdApprove = 1004,
  CmdApproveThenLaunch = 1005,
  CmdVerify = 1006,
  CmdVerifyThenLaunch = 1007,
};

// One menu line: a command with its text, or a separator (no text, id 0).
struct LaunchMenuItem {
  const char* text;
  unsigned id;
};

constexpr int LaunchMenuItemCount = 10;
extern const LaunchMenuItem LaunchMenuItems[LaunchMenuItemCount];

// The four mode switches, in the launcher's field order. At most one is 1:
// opening the menu clears them all and each mode command sets one.
struct LaunchModes {
  std::int32_t verifyThenLaunch;
  std::int32_t verify;
  std::int32_t approve;
  std::int32_t approveThenLaunch;
};

void clearModes(LaunchModes& modes);

// Sets the switch a menu command selects. True when the command then
// launches (plain launch and the four modes), false for About, home page
// and unknown ids, which leave the switches alone.
bool selectModeCommand(LaunchModes& modes, unsigned commandId);

// The program the launcher starts, followed by one blank.
extern const char* const InterpreterProgram;

// "tamble.exe " + path + the switch of the set mode (" -v", " -a", " -al",
// " -vl"). Switches are looked at in that order and a later one replaces an
// earlier one. A path that still holds a blank (the system had no short
// form for it) is put in double quotes, so it reaches the interpreter as
// one argument rather than being split at each blank.
std::string launchCommandLine(const LaunchModes& modes, const std::string& appletPath);

// The path the launcher keeps for a saved file: the system's short form
// when it has one (shortLength > 0), else the long name as given.
std::string keptAppletPath(const std::string& longName, const char* shortName, std::size_t shortLength);

// Whether a file's arrival starts the interpreter: the page's autostart and
// WIN.INI's AutoStartOn (any value but 0) must both allow it.
bool autoStartsOnFile(int autoStartOn, std::int32_t autoStart);

}  // namespace tmb
