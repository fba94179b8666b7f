/*
 * Collects lines in a buffer and writes it to a Win32 file handle once it reaches FlushAt bytes,
 * and again on Close. Create must come first. Every method returns 0 or an error code.
 */
#include "pixindex/page_file.h"

namespace pixmoor {

namespace {
constexpr size_t FlushAt = 4096;
}

PageFile::~PageFile() {
  if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
}

int PageFile::Create(const std::string& path) {
  file_ = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file_ == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // A failure always yields a nonzero code, even when the system reports none.
    return error ? static_cast<int>(error) : 5;
  }
  return 0;
}

int PageFile::WriteLine(const std::string& line) {
  if (file_ == INVALID_HANDLE_VALUE) return 103;  // the run-time library's "file not open"
  buffer_ += line;
  buffer_ += "\r\n";
  return buffer_.size() >= FlushAt ? Flush() : 0;
}

int PageFile::Flush() {
  size_t done = 0;
  while (done < buffer_.size()) {
    const DWORD ask = static_cast<DWORD>(std::min<size_t>(buffer_.size() - done, 1u << 20));
    DWORD written = 0;
    if (!WriteFile(file_, buffer_.data() + done, ask, &written, nullptr)) {
      const DWORD error = GetLastError();
      return error ? static_cast<int>(error) : IoDiskFull;
    }
    // A short write is reported as a full disk. The buffer is left uncleared after any failure.
    if (written < ask) return IoDiskFull;
    done += written;
  }
  buffer_.clear();
  return 0;
}

int PageFile::Close() {
  if (file_ == INVALID_HANDLE_VALUE) return 103;
  const int error = Flush();
  const bool closed = CloseHandle(file_) != 0;
  // The handle is dropped even when closing fails, so the destructor never closes it a second
  // time.
  file_ = INVALID_HANDLE_VALUE;
  if (error) return error;
  return closed ? 0 : static_cast<int>(GetLastError());
}

}  // namespace pixmoor
