/*
 * Backs the Win32 buffer protocol with a std::string.
 */
#include "launcher/classes/class_string.h"

#include <cstring>

namespace tmb {

char* CString::GetBuffer(int minLength) {
  // Only grows: a smaller request keeps the current text and size.
  const std::size_t room = minLength > 0 ? static_cast<std::size_t>(minLength) : 0;
  if (text_.size() < room) text_.resize(room);
  return &text_[0];
}

void CString::ReleaseBuffer(int newLength) {
  std::size_t length = newLength < 0 ? std::strlen(text_.c_str()) : static_cast<std::size_t>(newLength);
  // Clamped so a length beyond the buffer cannot extend the text.
  if (length > text_.size()) length = text_.size();
  text_.resize(length);
}

}  // namespace tmb
