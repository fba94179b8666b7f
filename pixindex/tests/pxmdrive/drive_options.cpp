/*
 * Holds the usage text and turns pxmdrive's arguments into an Options record. ParseOptions walks
 * argv once from index 1. Bare flags set a boolean, and options that take a value consume the next
 * argument and check it. The first argument not starting with a dash becomes the program. Any
 * fault stops the walk at once with the reason in `error`, and fields set before it stay set.
 */
#include "pixindex/tests/pxmdrive/drive_options.h"

namespace pxmdrive {

// main prints this after the error line, then exits with status 2.
const char* const Usage =
    "usage: pxmdrive PROGRAM.exe [--folder PATH] [--mask N] [--enter] [--subfolders 0|1] [--date TEXT]\n"
    "                [--save PATH] [--answer yes|no|cancel] [--about] [--captions]\n"
    "                [--label-clicks N] [--shots DIR] [--patience N]\n"
    "Starts PROGRAM, opens the folder through the drive chooser and folder list, picks\n"
    "mask N (0 to 4) and leaves the list (--enter: presses Enter in it instead), sets\n"
    "the check boxes and the date, presses the write button, types PATH into the save\n"
    "dialog (none: cancels it), answers the overwrite question, optionally opens and\n"
    "closes the About window, saves BMP screenshots of both windows into DIR and closes\n"
    "the program. Prints 'box: CAPTION | TEXT' for every message box, 'opened: PATH'\n"
    "for every page the system was asked to open and, with --captions, 'caption: NAME |\n"
    "TEXT' for the windows and their controls and 'state: NAME | VALUE' for the check\n"
    "boxes and the date field (--label-clicks N first clicks each clickable label N\n"
    "times). --patience N (1 to 99) waits N times longer for the program, for a\n"
    "program run through an emulator. Exit status: 0 the program ended\n"
    "normally, 1 it did not, 2 usage error.\n";

bool ParseOptions(int argc, char** argv, Options& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Checked before any value is read, so an option at the end of the line reports a missing
    // value instead of reading argv[argc].
    const bool hasValue = i + 1 < argc;
    if (arg == "--enter") {
      options.enter = true;
    } else if (arg == "--about") {
      options.about = true;
    } else if (arg == "--captions") {
      options.captions = true;
    } else if (arg == "--label-clicks") {
      // Exactly one character from '0' to '9', so "10" and "" are refused.
      if (!hasValue || std::string(argv[i + 1]).size() != 1 || argv[i + 1][0] < '0' || argv[i + 1][0] > '9') {
        error = "--label-clicks takes 0 to 9";
        return false;
      }
      // The pre-increment consumes the value, so the loop does not take it as the program name.
      options.labelClicks = argv[++i][0] - '0';
    } else if (arg == "--patience") {
      // A missing value reads as empty and fails the digit check with the same message.
      const std::string value = hasValue ? argv[i + 1] : "";
      // One or two digits, not zero: "07" passes and std::stoi gives 7, while "0", "00" and "100"
      // fail. So stoi never sees text it cannot convert.
      const bool digits = !value.empty() && value.size() <= 2 &&
                          value.find_first_not_of("0123456789") == std::string::npos && value != "0" && value != "00";
      if (!digits) {
        error = "--patience takes 1 to 99";
        return false;
      }
      options.patience = std::stoi(value);
      // Skipped only after the check, since the value was read without advancing i.
      ++i;
    } else if (arg == "--folder" || arg == "--mask" || arg == "--subfolders" || arg == "--date" || arg == "--save" ||
               arg == "--answer" || arg == "--shots") {
      // All seven share this check, so a trailing --folder reports "--folder needs a value".
      if (!hasValue) {
        error = arg + " needs a value";
        return false;
      }
      // A value starting with a dash is taken as is: --folder -x sets the folder to "-x".
      const std::string value = argv[++i];
      if (arg == "--folder") {
        options.folder = value;
      } else if (arg == "--mask") {
        // One character from '0' to '4'; the header's -1 remains only when --mask is left out.
        if (value.size() != 1 || value[0] < '0' || value[0] > '4') {
          error = "--mask takes 0 to 4";
          return false;
        }
        options.mask = value[0] - '0';
      } else if (arg == "--subfolders") {
        if (value != "0" && value != "1") {
          error = "--subfolders takes 0 or 1";
          return false;
        }
        options.subFolders = value == "1";
      } else if (arg == "--date") {
        options.hasDate = true;
        options.date = value;
      } else if (arg == "--save") {
        options.save = value;
      } else if (arg == "--answer") {
        if (value == "yes") {
          options.answer = Answer::Yes;
        } else if (value == "no") {
          options.answer = Answer::No;
        } else if (value == "cancel") {
          options.answer = Answer::Cancel;
        } else {
          error = "--answer takes yes, no or cancel";
          return false;
        }
      } else {
        options.shots = value;
      }
    } else if (!arg.empty() && arg[0] == '-') {
      error = "unknown option " + arg;
      return false;
    } else if (options.program.empty()) {
      options.program = arg;
    } else {
      error = "one program only";
      return false;
    }
  }
  // Flags alone, such as just --about, leave the program empty and fail here.
  if (options.program.empty()) {
    error = "no program given";
    return false;
  }
  return true;
}

}  // namespace pxmdrive
