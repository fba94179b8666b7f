// CMenu: a popup menu owned by the object; the native menu is destroyed
// with it.
#pragma once

#include <windows.h>

namespace tmb {

class CWnd;

class CMenu {
 public:
  CMenu() = default;
  CMenu(const CMenu&) = delete;
  CMenu& operator=(const CMenu&) = delete;
  ~CMenu() { DestroyMenu(); }

  bool CreatePopupMenu();
  // flags as for the system call: MF_STRING with an id and text, or
  // MF_SEPARATOR.
  bool AppendMenu(UINT flags, UINT_PTR id = 0, const char* text = nullptr);
  // Tracks the menu at a screen point; the chosen command goes to owner as
  // WM_COMMAND once tracking ends.
  bool TrackPopupMenu(UINT flags, int x, int y, CWnd& owner);
  bool DestroyMenu();

  HMENU m_hMenu = nullptr;
};

}  // namespace tmb
