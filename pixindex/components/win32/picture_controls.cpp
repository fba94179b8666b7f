/*
 * Loads BMP pictures into TImage and paints them centred. A file is read whole into memory,
 * decoded by DecodeBmp and copied into a new DIB section; resources go through LoadImageA. TImage
 * owns its bitmap and deletes it when it is replaced or the image is destroyed. TPanel calls
 * PaintBackground directly, so labels on a panel show the picture.
 */
#include "pixindex/components/win32/picture_controls.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "pixindex/components/bmp_decode.h"

namespace components {

namespace {

// Larger files are no picture this program shows.
constexpr DWORD MaxPictureFileBytes = 64u << 20;

// `opened` tells a failed open from a failed read, which picks the error text. A zero-byte file
// counts as read without calling ReadFile.
bool ReadWholeFile(const std::string& path, std::string& bytes, bool& opened) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  opened = file != INVALID_HANDLE_VALUE;
  if (!opened) return false;
  const DWORD size = GetFileSize(file, nullptr);
  // Only the low 32 bits of the size are asked for; INVALID_FILE_SIZE marks a failed query.
  bool read = size != INVALID_FILE_SIZE && size <= MaxPictureFileBytes;
  if (read) {
    bytes.resize(size);
    DWORD got = 0;
    read = size == 0 || (ReadFile(file, &bytes[0], size, &got, nullptr) && got == size);
  }
  CloseHandle(file);
  return read;
}

}  // namespace

TImage::~TImage() { SetBitmap(nullptr); }

// Takes ownership of `bitmap` and deletes the previous one; null clears the picture. Invalidating
// repaints the window if it exists.
void TImage::SetBitmap(HBITMAP bitmap) {
  if (bitmap_) DeleteObject(bitmap_);
  bitmap_ = bitmap;
  if (Handle()) InvalidateRect(Handle(), nullptr, FALSE);
}

bool TImage::LoadFromResource(const char* name) {
  HBITMAP bitmap = static_cast<HBITMAP>(
      LoadImageA(GetModuleHandleA(nullptr), name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  if (!bitmap) return false;
  SetBitmap(bitmap);
  return true;
}

bool TImage::LoadFromFile(const std::string& path, std::string& error) {
  std::string bytes;
  bool opened = false;
  if (!ReadWholeFile(path, bytes, opened)) {
    error = opened ? "Lesefehler in Datei " + path : "Kann Datei " + path + " nicht \xF6" "ffnen";
    return false;
  }
  DecodedBmp picture;
  HBITMAP bitmap = nullptr;
  void* pixels = nullptr;
  if (DecodeBmp(bytes, picture)) {
    // The decoder's header is a string's bytes; the system wants it aligned.
    std::vector<uint32_t> info((picture.info.size() + 3) / 4);
    std::memcpy(info.data(), picture.info.data(), picture.info.size());
    bitmap = CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS, &pixels,
                              nullptr, 0);
    // The section's memory is filled from the decoded pixel rows in a single copy.
    if (bitmap && pixels) std::memcpy(pixels, picture.pixels.data(), picture.pixels.size());
  }
  // A failed decode and a failed section give the same message; the old picture stays because
  // SetBitmap is not reached.
  if (!bitmap) {
    error = "Bitmap ist ung\xFCltig";
    return false;
  }
  SetBitmap(bitmap);
  return true;
}

SIZE TImage::PictureSize() const {
  BITMAP info{};
  // 0 x 0 when there is no bitmap or the query fails.
  if (!bitmap_ || !GetObjectA(bitmap_, sizeof info, &info)) return SIZE{0, 0};
  return SIZE{info.bmWidth, info.bmHeight};
}

HWND TImage::MakeWindow(HWND parentWindow, const RECT& rect) {
  return MakeOwn(parentWindow, rect, "TImage", 0, 0);
}

void TImage::PaintBackground(HDC dc, const RECT& area) {
  RECT client;
  GetClientRect(Handle(), &client);
  FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
  if (!bitmap_) return;
  const SIZE size = PictureSize();
  // A picture larger than the area gets a negative offset and is cut evenly: 140 pixels in a
  // 100-pixel area start at (100 - 140) / 2 = -20.
  const int left = (client.right - size.cx) / 2, top = (client.bottom - size.cy) / 2;
  HDC source = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(source, bitmap_);
  BitBlt(dc, left, top, size.cx, size.cy, source, 0, 0, SRCCOPY);
  SelectObject(source, old);
  DeleteDC(source);
}

LRESULT TImage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // Not erasing here avoids flicker; PaintBackground fills the whole invalid area during
    // WM_PAINT.
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(Handle(), &paint);
      PaintBackground(dc, paint.rcPaint);
      EndPaint(Handle(), &paint);
      return 0;
    }
    default: return TControl::WindowProc(message, wParam, lParam);
  }
}

}  // namespace components
