// Screenshots of a window as it shows on the screen, saved as 24-bit BMP.
#pragma once

#include <windows.h>

#include <string>

namespace pxmdrive {

// False when the window could not be read or the file not written.
bool SaveWindowShot(HWND window, const std::string& path);

}  // namespace pxmdrive
