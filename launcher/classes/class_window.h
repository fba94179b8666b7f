// CWnd: a C++ object hooked onto a native window by subclassing. The
// layer's window procedure finds the object by handle and routes each
// message through the object's message map; what the map does not handle
// goes to the window procedure the hook replaced.
//
// Call order: SubclassWindow (hook), messages, UnsubclassWindow (unhook);
// a window destroyed while hooked unhooks itself at WM_NCDESTROY and the
// object stays, without handle. A class that keeps the replaced procedure
// in a field of its own unhooks in its own destructor: by the time CWnd's
// destructor runs, that field is gone.
#pragma once

#include <windows.h>

namespace tmb {

class CWnd;

// A handler gets the object the message is for; it casts to its own class.
using MessageHandler = LRESULT (*)(CWnd& window, WPARAM wParam, LPARAM lParam);

// One line of a message map. For WM_COMMAND the command id (low word of
// wParam) must match too; for other messages commandId is 0.
struct MessageMapEntry {
  UINT message;
  UINT commandId;
  MessageHandler handler;
};

// A class's own entries and the map of its base class, searched after them.
struct MessageMap {
  const MessageMap* base;
  const MessageMapEntry* entries;
  int count;
};

class CWnd {
 public:
  CWnd() = default;
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;
  virtual ~CWnd();

  // The map of the object's class; CWnd's own is empty.
  virtual const MessageMap* GetMessageMap() const;
  // Where the replaced window procedure is kept; classes that keep it in a
  // field of their own return that field's address.
  virtual WNDPROC* GetSuperWndProcAddr();

  // Hooks a native window: fails for a handle that names no window, one
  // already hooked by an object, or one whose procedure cannot be replaced
  // (a window of another process).
  bool SubclassWindow(HWND window);
  // Puts the replaced procedure back and detaches; returns the handle.
  HWND UnsubclassWindow();

  // The object hooked onto a window, or none.
  static CWnd* FromHandlePermanent(HWND window);

  // The message being handled, passed to the replaced procedure.
  LRESULT Default();

  void Invalidate(bool erase = true);
  void UpdateWindow();
  bool ClientToScreen(POINT& point) const;

  HWND m_hWnd = nullptr;

 protected:
  // Routes one message through the map; called by the layer's procedure.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  friend LRESULT CALLBACK classLayerWindowProc(HWND, UINT, WPARAM, LPARAM);
  void detach();

  WNDPROC superWndProc_ = nullptr;
  UINT currentMessage_ = 0;
  WPARAM currentWParam_ = 0;
  LPARAM currentLParam_ = 0;
};

// The window procedure every hooked window gets.
LRESULT CALLBACK classLayerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace tmb
