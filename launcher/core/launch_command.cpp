/*
 * Holds the launch menu table and the decisions built on it. A menu command sets one of four flags
 * in LaunchModes, and launchCommandLine turns the flags and the kept path into the interpreter's
 * command line. selectModeCommand only sets flags and never clears them, so an earlier flag stays
 * unless clearModes runs first.
 */
#include "launcher/core/launch_command.h"

namespace tmb {

const LaunchMenuItem LaunchMenuItems[LaunchMenuItemCount] = {
    {"Launch It.", CmdLaunch},
    {nullptr, 0},
    {"Verify It.", CmdVerify},
    {"Verify then Launch It.", CmdVerifyThenLaunch},
    {nullptr, 0},
    {"Approve It", CmdApprove},
    {"Approve then Launch It", CmdApproveThenLaunch},
    {nullptr, 0},
    {"About Tamble(TM)...", CmdAbout},
    {"Tamble(TM) Home Page...", CmdHomePage},
};

const char* const InterpreterProgram = "tamble.exe ";

void clearModes(LaunchModes& modes) {
  modes = LaunchModes{0, 0, 0, 0};
}

bool selectModeCommand(LaunchModes& modes, unsigned commandId) {
  switch (commandId) {
    case CmdLaunch:
      return true;
    case CmdVerify:
      modes.verify = 1;
      return true;
    case CmdVerifyThenLaunch:
      modes.verifyThenLaunch = 1;
      return true;
    case CmdApprove:
      modes.approve = 1;
      return true;
    case CmdApproveThenLaunch:
      modes.approveThenLaunch = 1;
      return true;
    default:
      return false;
  }
}

namespace {

bool holdsBlank(const std::string& text) {
  return text.find_first_of(" \t") != std::string::npos;
}

}  // namespace

std::string launchCommandLine(const LaunchModes& modes, const std::string& appletPath) {
  std::string line = InterpreterProgram;
  // A path holding a space or a tab is quoted. The empty path before any file arrives adds
  // nothing, leaving the program and its trailing blank.
  line += holdsBlank(appletPath) ? "\"" + appletPath + "\"" : appletPath;
  const char* modeSwitch = "";
  if (modes.verify != 0) modeSwitch = " -v";
  if (modes.approve != 0) modeSwitch = " -a";
  if (modes.approveThenLaunch != 0) modeSwitch = " -al";
  // verifyThenLaunch is checked last, so when all four flags are set the line ends in " -vl".
  if (modes.verifyThenLaunch != 0) modeSwitch = " -vl";
  return line + modeSwitch;
}

std::string keptAppletPath(const std::string& longName, const char* shortName, std::size_t shortLength) {
  // A zero length counts as no short form even when a pointer is given.
  if (shortName == nullptr || shortLength == 0) return longName;
  return std::string(shortName, shortLength);
}

bool autoStartsOnFile(int autoStartOn, std::int32_t autoStart) {
  return autoStartOn != 0 && autoStart == 1;
}

}  // namespace tmb
