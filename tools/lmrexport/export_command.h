// The whole lmrexport command: arguments in, outputs written, an exit
// status (exit_status.h).
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace lmr::lmrexport {

// Runs the command with the arguments after the program name; help goes to
// `out`, messages and the progress bar to `err`.
int runCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace lmr::lmrexport
