/*
 * Begins painting only for a hooked window, and ends it only when a context was obtained.
 */
#include "launcher/classes/class_paint.h"

#include "launcher/classes/class_window.h"

namespace tmb {

CPaintDC::CPaintDC(CWnd& window) : window_(window.m_hWnd) {
  if (window_ != nullptr) m_hDC = BeginPaint(window_, &m_ps);
}

CPaintDC::~CPaintDC() {
  if (m_hDC != nullptr) EndPaint(window_, &m_ps);
}

}  // namespace tmb
