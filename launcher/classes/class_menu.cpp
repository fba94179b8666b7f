/*
 * Wraps one native popup menu handle; each call checks the handle first and fails when there is
 * none.
 */
#include "launcher/classes/class_menu.h"

#include "launcher/classes/class_window.h"

namespace tmb {

bool CMenu::CreatePopupMenu() {
  // A second create fails rather than replacing, and losing, the first menu.
  if (m_hMenu != nullptr) return false;
  m_hMenu = ::CreatePopupMenu();
  return m_hMenu != nullptr;
}

bool CMenu::AppendMenu(UINT flags, UINT_PTR id, const char* text) {
  return m_hMenu != nullptr && ::AppendMenuA(m_hMenu, flags, id, text) != FALSE;
}

bool CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd& owner) {
  if (m_hMenu == nullptr || owner.m_hWnd == nullptr) return false;
  return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, owner.m_hWnd, nullptr) != FALSE;
}

bool CMenu::DestroyMenu() {
  if (m_hMenu == nullptr) return false;
  const bool destroyed = ::DestroyMenu(m_hMenu) != FALSE;
  // Cleared even when destruction fails, so the destructor never retries the handle.
  m_hMenu = nullptr;
  return destroyed;
}

}  // namespace tmb
