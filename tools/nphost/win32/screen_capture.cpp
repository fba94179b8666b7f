/*
 * Captures pixels from a device context into a 24-bit BMP through a DibCanvas. openCanvas makes a
 * top-down DIB section selected into a memory DC, and BitBlt copies into it. saveCanvas strips the
 * row padding and hands the packed pixels to writeBmp24, and closeCanvas frees every handle.
 * saveClientArea repaints the window and reads its own DC, while saveClientAreaAsShown reads the
 * screen at the client area's position without asking the window to paint.
 */
#include "tools/nphost/win32/screen_capture.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "tools/nphost/bmp_writer.h"

namespace lmr {

bool openCanvas(DibCanvas& canvas, int width, int height) {
  // Reset first, so a failed open leaves a zeroed canvas that closeCanvas can take again.
  canvas = DibCanvas{};
  if (width <= 0 || height <= 0) return false;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  HDC screen = GetDC(nullptr);
  canvas.dc = CreateCompatibleDC(screen);
  canvas.bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &canvas.bits, nullptr, 0);
  ReleaseDC(nullptr, screen);
  // On a partial failure closeCanvas frees whichever handles were made; previous is still null, so
  // nothing is reselected.
  if (canvas.dc == nullptr || canvas.bitmap == nullptr || canvas.bits == nullptr) {
    closeCanvas(canvas);
    return false;
  }
  // The DC's own bitmap is kept in previous so that closeCanvas can put it back before deleting
  // ours.
  canvas.previous = SelectObject(canvas.dc, canvas.bitmap);
  canvas.width = width;
  canvas.height = height;
  PatBlt(canvas.dc, 0, 0, width, height, WHITENESS);
  return true;
}

bool saveCanvas(const DibCanvas& canvas, const std::string& path) {
  GdiFlush();  // drawing into a DIB section may be batched
  const std::size_t rowBytes = static_cast<std::size_t>(canvas.width) * 3;
  // Each DIB row is padded to a multiple of four bytes. For width 10, rowBytes is 30 and stride is
  // 32, and only the first 30 bytes of each row are copied.
  const std::size_t stride = (rowBytes + 3) & ~static_cast<std::size_t>(3);
  std::vector<std::uint8_t> pixels(rowBytes * static_cast<std::size_t>(canvas.height));
  const auto* bits = static_cast<const std::uint8_t*>(canvas.bits);
  for (int row = 0; row < canvas.height; ++row) {
    std::memcpy(&pixels[rowBytes * static_cast<std::size_t>(row)],
                bits + stride * static_cast<std::size_t>(row), rowBytes);
  }
  return writeBmp24(path, canvas.width, canvas.height, pixels);
}

void closeCanvas(DibCanvas& canvas) {
  // Our bitmap is deselected before it is deleted, since GDI cannot delete a bitmap still selected
  // into a DC.
  if (canvas.previous != nullptr) SelectObject(canvas.dc, canvas.previous);
  if (canvas.bitmap != nullptr) DeleteObject(canvas.bitmap);
  if (canvas.dc != nullptr) DeleteDC(canvas.dc);
  canvas = DibCanvas{};
}

bool saveDcArea(HDC source, int x, int y, int width, int height, const std::string& path) {
  DibCanvas canvas;
  if (!openCanvas(canvas, width, height)) return false;
  // A failed copy skips writing the file but still closes the canvas.
  const bool copied = BitBlt(canvas.dc, 0, 0, width, height, source, x, y, SRCCOPY) != 0;
  const bool saved = copied && saveCanvas(canvas, path);
  closeCanvas(canvas);
  return saved;
}

bool saveClientArea(HWND window, const std::string& path) {
  RECT client{};
  if (window == nullptr || !GetClientRect(window, &client)) return false;
  // Whatever is waiting to be painted is painted first.
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  HDC dc = GetDC(window);
  if (dc == nullptr) return false;
  // GetClientRect's left and top are 0, so right and bottom are the width and height.
  const bool saved = saveDcArea(dc, 0, 0, client.right, client.bottom, path);
  ReleaseDC(window, dc);
  return saved;
}

bool saveClientAreaAsShown(HWND window, const std::string& path) {
  RECT client{};
  if (window == nullptr || !GetClientRect(window, &client)) return false;
  POINT origin{0, 0};
  if (!ClientToScreen(window, &origin)) return false;
  HDC screen = GetDC(nullptr);
  if (screen == nullptr) return false;
  // Reads the screen, so whatever covers the window at that moment is captured too.
  const bool saved = saveDcArea(screen, origin.x, origin.y, client.right, client.bottom, path);
  ReleaseDC(nullptr, screen);
  return saved;
}

}  // namespace lmr
