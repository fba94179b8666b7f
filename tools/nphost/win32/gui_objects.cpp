#include "tools/nphost/win32/gui_objects.h"

#include <windows.h>

namespace lmr {
namespace {

// Handle numbers without their upper word: where the system keeps no counts
// it still accepts a slot's number for the object in that slot.
constexpr ULONG_PTR GdiSlots = 0x10000;
// USER handles are even numbers from 0x20 on.
constexpr ULONG_PTR FirstUserSlot = 0x20;
constexpr ULONG_PTR UserSlots = 0x10000;

// A monochrome cursor's image as Wine keeps it: its AND and XOR masks one
// above the other in a bitmap of one bit per pixel.
bool isCursorMask(HGDIOBJ object) {
  BITMAP bitmap{};
  if (GetObjectA(object, sizeof bitmap, &bitmap) != sizeof bitmap) return false;
  return bitmap.bmBitsPixel == 1 && bitmap.bmWidth == GetSystemMetrics(SM_CXCURSOR) &&
         bitmap.bmHeight == 2 * GetSystemMetrics(SM_CYCURSOR);
}

long gdiCensus() {
  long count = 0;
  for (ULONG_PTR slot = 1; slot < GdiSlots; ++slot) {
    const auto object = reinterpret_cast<HGDIOBJ>(slot);
    const DWORD type = GetObjectType(object);
    if (type != 0 && !(type == OBJ_BITMAP && isCursorMask(object))) ++count;
  }
  return count;
}

BOOL CALLBACK countWindow(HWND, LPARAM count) {
  ++*reinterpret_cast<long*>(count);
  return TRUE;
}

BOOL CALLBACK countOwnWindows(HWND window, LPARAM count) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != GetCurrentProcessId()) return TRUE;
  ++*reinterpret_cast<long*>(count);
  EnumChildWindows(window, countWindow, count);
  return TRUE;
}

long userCensus() {
  long count = 0;
  EnumWindows(countOwnWindows, reinterpret_cast<LPARAM>(&count));
  for (ULONG_PTR slot = FirstUserSlot; slot < UserSlots; slot += 2) {
    if (IsMenu(reinterpret_cast<HMENU>(slot))) ++count;
  }
  return count;
}

}  // namespace

GuiObjectCounts countGuiObjects() {
  GuiObjectCounts counts;
  HANDLE process = GetCurrentProcess();
  SetLastError(ERROR_SUCCESS);
  counts.gdi = static_cast<long>(GetGuiResources(process, GR_GDIOBJECTS));
  if (counts.gdi == 0 && GetLastError() == ERROR_CALL_NOT_IMPLEMENTED) {
    counts.gdi = gdiCensus();
    counts.user = userCensus();
    return counts;
  }
  counts.user = static_cast<long>(GetGuiResources(process, GR_USEROBJECTS));
  return counts;
}

}  // namespace lmr
