// lmrexport: plays movies as the player would and writes them as videos,
// animated pictures and PNG pictures, one movie or a whole folder tree.
#include <iostream>
#include <string>
#include <vector>

#include "tools/lmrexport/export_command.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return lmr::lmrexport::runCommand(args, std::cout, std::cerr);
}
