/*
 * Gives a target path a hidden temporary sibling to write into. commit renames the temporary over
 * the target. The destructor deletes the temporary, file or folder, unless commit succeeded.
 */
#include "tools/lmrexport/temporary_output.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <system_error>

namespace lmr::lmrexport {

namespace fs = std::filesystem;

TemporaryOutput::TemporaryOutput(std::string target) : target_(std::move(target)) {
  // The process id and this per-process counter keep temporaries apart across processes and across
  // objects in one process; the first for intro.mp4 in process 4242 is .intro.mp4.part-4242-0.
  static std::atomic<int> counter{0};
  const fs::path path(target_);
  const std::string name = "." + path.filename().string() + ".part-" + std::to_string(getpid()) + "-" +
                           std::to_string(counter++);
  temporary_ = (path.parent_path() / name).string();
}

TemporaryOutput::~TemporaryOutput() {
  if (committed_) return;
  std::error_code ignored;
  // remove_all handles both a file and a folder, and any error is ignored because a destructor has
  // no way to report it.
  fs::remove_all(temporary_, ignored);
}

bool TemporaryOutput::commit(std::string& error) {
  std::error_code code;
  // A rename cannot replace a directory that is not empty, so an old output folder is removed
  // first, but only when both sides are folders.
  if (fs::is_directory(temporary_, code) && fs::is_directory(target_, code)) fs::remove_all(target_, code);
  fs::rename(temporary_, target_, code);
  if (code) {
    error = "cannot write " + target_ + ": " + code.message();
    return false;
  }
  committed_ = true;
  return true;
}

}  // namespace lmr::lmrexport
