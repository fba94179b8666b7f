// An output written under a temporary name beside its target and renamed
// over it once complete, so that a failed or interrupted export never
// leaves half a file (or half a folder of pictures) where a finished one
// is expected, and a run that is resumed never mistakes it for finished.
#pragma once

#include <string>

namespace lmr::lmrexport {

class TemporaryOutput {
 public:
  // Names the temporary ".NAME.part-PID-N" in the target's folder.
  explicit TemporaryOutput(std::string target);
  // Removes the temporary (file or folder) unless it was committed.
  ~TemporaryOutput();
  TemporaryOutput(const TemporaryOutput&) = delete;
  TemporaryOutput& operator=(const TemporaryOutput&) = delete;

  const std::string& target() const { return target_; }
  // Where to write until commit.
  const std::string& path() const { return temporary_; }
  // Renames the temporary over the target (a folder replaces the old
  // folder). False with a reason when it cannot.
  bool commit(std::string& error);

 private:
  std::string target_;
  std::string temporary_;
  bool committed_ = false;
};

}  // namespace lmr::lmrexport
