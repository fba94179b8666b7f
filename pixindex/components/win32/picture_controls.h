// A picture component: shows a bitmap centred in its area, not stretched
// (a larger picture is cut evenly on both sides).
#pragma once

#include <string>

#include "pixindex/components/win32/control.h"

namespace components {

class TImage : public TControl {
 public:
  using TControl::TControl;
  ~TImage() override;

  // From the program's resources; false when there is no such bitmap.
  bool LoadFromResource(const char* name);
  // From a BMP file; on failure the picture stays as it was and `error`
  // holds the class library's message (without the full stop).
  bool LoadFromFile(const std::string& path, std::string& error);
  bool HasPicture() const { return bitmap_ != nullptr; }
  HBITMAP Bitmap() const { return bitmap_; }
  SIZE PictureSize() const;

  void PaintBackground(HDC dc, const RECT& area) override;
  bool StaysBeneath() const override { return true; }

 protected:
  HWND MakeWindow(HWND parentWindow, const RECT& rect) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void SetBitmap(HBITMAP bitmap);
  HBITMAP bitmap_ = nullptr;
};

}  // namespace components
