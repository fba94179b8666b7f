// pxmdrive's command line.
#pragma once

#include <string>

namespace pxmdrive {

enum class Answer { Yes, No, Cancel };

struct Options {
  std::string program;
  std::string folder;  // empty: the folder the program starts in
  int mask = -1;       // -1: the mask the program chose
  bool enter = false;  // write with Enter while the mask list has the focus
  int subFolders = -1;  // -1: as the program starts
  bool hasDate = false;
  std::string date;
  std::string save;  // empty: cancel the save dialog
  Answer answer = Answer::Cancel;
  bool about = false;
  bool captions = false;  // print the captions of both windows
  int labelClicks = 0;    // clicks on each clickable label before anything else
  int patience = 1;       // every wait's limit is multiplied by this
  std::string shots;
};

// False (with `error` set) for a usage error.
bool ParseOptions(int argc, char** argv, Options& options, std::string& error);

extern const char* const Usage;

}  // namespace pxmdrive
