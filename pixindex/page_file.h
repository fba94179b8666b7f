// The picture page's file: lines written as they are, each ended by CR LF,
// without any byte order mark, through a buffer as a text file of the
// run-time library would.
#pragma once

#include <windows.h>

#include <string>

#include "pixindex/page_writer.h"

namespace pixmoor {

class PageFile : public LineSink {
 public:
  PageFile() = default;
  ~PageFile() override;
  PageFile(const PageFile&) = delete;
  PageFile& operator=(const PageFile&) = delete;

  // Creates the file, truncating one that exists: 0 or the system's error.
  int Create(const std::string& path);
  int WriteLine(const std::string& line) override;
  // Writes what is buffered and closes: 0 or the error.
  int Close();

 private:
  int Flush();
  HANDLE file_ = INVALID_HANDLE_VALUE;
  std::string buffer_;
};

// The run-time library's code for a write that stored fewer bytes than
// asked (a full disk).
constexpr int IoDiskFull = 101;

}  // namespace pixmoor
