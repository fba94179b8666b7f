#include "launcher/classes/class_window.h"

#include <vector>

namespace tmb {
namespace {

struct HandleEntry {
  HWND window;
  CWnd* object;
};

// The handle map: which object hooks which window. Everything runs on the
// thread that owns the windows, so nothing is locked.
std::vector<HandleEntry>& handleMap() {
  static std::vector<HandleEntry> map;
  return map;
}

const MessageMapEntry* findEntry(const MessageMap* map, UINT message, WPARAM wParam) {
  for (; map != nullptr; map = map->base) {
    for (int i = 0; i < map->count; ++i) {
      const MessageMapEntry& entry = map->entries[i];
      if (entry.message != message) continue;
      if (message == WM_COMMAND && entry.commandId != LOWORD(wParam)) continue;
      return &entry;
    }
  }
  return nullptr;
}

}  // namespace

CWnd::~CWnd() {
  // An object destroyed while hooked leaves the window as it found it.
  if (m_hWnd != nullptr) UnsubclassWindow();
}

const MessageMap* CWnd::GetMessageMap() const {
  static const MessageMap empty{nullptr, nullptr, 0};
  return &empty;
}

WNDPROC* CWnd::GetSuperWndProcAddr() {
  return &superWndProc_;
}

CWnd* CWnd::FromHandlePermanent(HWND window) {
  if (window == nullptr) return nullptr;
  for (const HandleEntry& entry : handleMap()) {
    if (entry.window == window) return entry.object;
  }
  return nullptr;
}

bool CWnd::SubclassWindow(HWND window) {
  if (window == nullptr || m_hWnd != nullptr || !IsWindow(window)) return false;
  if (FromHandlePermanent(window) != nullptr) return false;
  // Windows of another process keep their procedure.
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != GetCurrentProcessId()) return false;
  handleMap().push_back(HandleEntry{window, this});
  m_hWnd = window;
  SetLastError(0);
  const LONG_PTR previous =
      SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&classLayerWindowProc));
  if (previous == 0 && GetLastError() != 0) {
    detach();
    return false;
  }
  *GetSuperWndProcAddr() = reinterpret_cast<WNDPROC>(previous);
  return true;
}

HWND CWnd::UnsubclassWindow() {
  HWND window = m_hWnd;
  if (window == nullptr) return nullptr;
  WNDPROC* super = GetSuperWndProcAddr();
  if (*super != nullptr) {
    SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(*super));
    *super = nullptr;
  }
  detach();
  return window;
}

void CWnd::detach() {
  std::vector<HandleEntry>& map = handleMap();
  for (auto it = map.begin(); it != map.end(); ++it) {
    if (it->object == this) {
      map.erase(it);
      break;
    }
  }
  m_hWnd = nullptr;
}

LRESULT CWnd::Default() {
  WNDPROC super = *GetSuperWndProcAddr();
  if (super == nullptr) return DefWindowProcA(m_hWnd, currentMessage_, currentWParam_, currentLParam_);
  return CallWindowProcA(super, m_hWnd, currentMessage_, currentWParam_, currentLParam_);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const MessageMapEntry* entry = findEntry(GetMessageMap(), message, wParam);
  if (entry != nullptr) return entry->handler(*this, wParam, lParam);
  return Default();
}

void CWnd::Invalidate(bool erase) {
  // A null handle would invalidate every window of the desktop.
  if (m_hWnd != nullptr) InvalidateRect(m_hWnd, nullptr, erase ? TRUE : FALSE);
}

void CWnd::UpdateWindow() {
  if (m_hWnd != nullptr) ::UpdateWindow(m_hWnd);
}

bool CWnd::ClientToScreen(POINT& point) const {
  return m_hWnd != nullptr && ::ClientToScreen(m_hWnd, &point) != FALSE;
}

LRESULT CALLBACK classLayerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* object = CWnd::FromHandlePermanent(window);
  if (object == nullptr) return DefWindowProcA(window, message, wParam, lParam);
  // Handlers may send messages to the same window: keep the outer message.
  const UINT outerMessage = object->currentMessage_;
  const WPARAM outerWParam = object->currentWParam_;
  const LPARAM outerLParam = object->currentLParam_;
  object->currentMessage_ = message;
  object->currentWParam_ = wParam;
  object->currentLParam_ = lParam;
  LRESULT result = object->WindowProc(message, wParam, lParam);
  // A handler may end the hook and its object (a browser that destroys the
  // plug-in while the menu or a message box runs its own message loop):
  // then nothing of the object may be touched any more.
  if (CWnd::FromHandlePermanent(window) != object) return result;
  if (message == WM_NCDESTROY) {
    // The window is gone: nothing to hand back, only the map entry to drop.
    *object->GetSuperWndProcAddr() = nullptr;
    object->detach();
    return result;
  }
  object->currentMessage_ = outerMessage;
  object->currentWParam_ = outerWParam;
  object->currentLParam_ = outerLParam;
  return result;
}

}  // namespace tmb
