// CPaintDC: BeginPaint for the life of the object, EndPaint at its end, so
// no return path leaves a window's painting open.
#pragma once

#include <windows.h>

namespace tmb {

class CWnd;

class CPaintDC {
 public:
  explicit CPaintDC(CWnd& window);
  CPaintDC(const CPaintDC&) = delete;
  CPaintDC& operator=(const CPaintDC&) = delete;
  ~CPaintDC();

  HDC m_hDC = nullptr;
  PAINTSTRUCT m_ps{};

 private:
  HWND window_;
};

}  // namespace tmb
