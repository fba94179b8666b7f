// CString: the class layer's text, owned and growable, with the buffer
// access Win32 calls need (GetBuffer, write, ReleaseBuffer).
#pragma once

#include <string>

namespace tmb {

class CString {
 public:
  CString() = default;
  // Both conversions are implicit, so a CString passes where text is wanted.
  CString(const char* text) : text_(text != nullptr ? text : "") {}

  int GetLength() const { return static_cast<int>(text_.size()); }
  bool IsEmpty() const { return text_.empty(); }
  void Empty() { text_.clear(); }
  operator const char*() const { return text_.c_str(); }

  CString& operator=(const char* text) {
    text_ = text != nullptr ? text : "";
    return *this;
  }
  CString& operator+=(const char* text) {
    if (text != nullptr) text_ += text;
    return *this;
  }

  // Room for at least minLength characters and a terminating zero, for a
  // system call to write into; ReleaseBuffer then fixes the length.
  char* GetBuffer(int minLength);
  // newLength < 0: up to the first zero written.
  void ReleaseBuffer(int newLength = -1);

 private:
  std::string text_;
};

}  // namespace tmb
