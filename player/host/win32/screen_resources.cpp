/*
 * Keeps the drawing state that all players share: the pixel format chosen for the current display
 * depth by timing GDI copies of a test picture, and the colour table adopted from the system
 * palette on screens of 8 bits or less. Both are made on first request and cached in one static
 * state. A change of depth or of the system palette discards the table and every instance's
 * offscreen and invalidates their windows, so the next paint rebuilds them. The palette messages
 * of a player's window are answered here by realizing the adopted palette into the window's device
 * context.
 */
#include "player/host/win32/screen_resources.h"

#include <cstdlib>
#include <cstring>

#include "player/host/player_paint.h"
#include "player/host/win32/plugin_library.h"
#include "player/render/color_table.h"
#include "player/render/offscreen.h"

namespace lmr {
namespace {

struct ScreenState {
  // Starts at -1 so the first screenFormat call always measures; a different depth later means the
  // display mode changed.
  int32_t depth = -1;  // when the format was last measured
  ScreenFormatChoice format;
  ColorTable* colorTable = nullptr;
  // True once the table was made or the screen needs none; it stays false after a failed attempt,
  // so the attempt is repeated.
  bool colorTableChecked = false;
};

ScreenState& screen() {
  static ScreenState state;
  return state;
}

// The test picture every trial copies.
constexpr int32_t TrialSide = 200;
// 200 x 200 pixels at 32 bits each is 160000 bytes.
constexpr size_t TrialSourceBytes = 160000;
constexpr int32_t TrialSourceWords = 79999;

// Times copies of a 200 x 200 picture in each candidate format to a
// bitmap like the screen's, with the performance counter.
struct GdiTrialTimer : FormatTrialTimer {
  HDC dc = nullptr;
  HBITMAP target = nullptr;
  HGDIOBJ previous = nullptr;
  uint8_t* source = nullptr;

  explicit GdiTrialTimer(HDC probe) : dc(probe) {}
  ~GdiTrialTimer() override {
    if (target != nullptr) {
      SelectObject(dc, previous);
      DeleteObject(target);
    }
    std::free(source);
  }
  GdiTrialTimer(const GdiTrialTimer&) = delete;
  GdiTrialTimer& operator=(const GdiTrialTimer&) = delete;

  // Builds the target bitmap and the test picture once, and later trials reuse them. The target is
  // compatible with the screen, so each trial converts into the screen's own pixel layout.
  bool setUp() {
    if (source != nullptr) return true;
    HDC screenDc = GetDC(nullptr);
    target = CreateCompatibleBitmap(screenDc, TrialSide, TrialSide);
    ReleaseDC(nullptr, screenDc);
    source = static_cast<uint8_t*>(std::calloc(1, TrialSourceBytes));
    if (target == nullptr || source == nullptr) return false;
    previous = SelectObject(dc, target);
    // Not uniform, so no copy can take a short cut.
    for (int32_t i = 0; i < TrialSourceWords; ++i) {
      // Words count down from 79999, so neighbouring pixels differ.
      const uint16_t word = static_cast<uint16_t>(TrialSourceWords - i);
      std::memcpy(source + 2 * i, &word, 2);
    }
    return true;
  }

  bool timeTrial(int32_t formatIndex, bool bottomUp, uint32_t& time) override {
    if (!setUp()) return false;
    struct {
      BITMAPINFOHEADER header;
      RGBQUAD colors[256];
    } info{};
    const int32_t bits = FormatBitsPerPixel[formatIndex];
    info.header.biSize = sizeof info.header;
    info.header.biWidth = TrialSide;
    // A negative height makes the picture top-down and a positive one bottom-up, as each trial
    // asks.
    info.header.biHeight = bottomUp ? TrialSide : -TrialSide;
    info.header.biPlanes = 1;
    info.header.biBitCount = static_cast<WORD>(bits);
    info.header.biCompression = BI_RGB;
    // Palette formats get entries alternating black and white; at 8 bits that is 256 entries.
    if (IsPaletteFormat(formatIndex)) {
      const int32_t count = 1 << bits;
      for (int32_t i = 0; i < count; ++i) {
        const BYTE level = (i & 1) != 0 ? 255 : 0;
        info.colors[i] = RGBQUAD{level, level, level, 0};
      }
      info.header.biClrUsed = static_cast<DWORD>(count);
    } else if (formatIndex == Format565) {
      // Masks for 5 bits of red, 6 of green and 5 of blue, stored where the colour table would
      // start, as BI_BITFIELDS expects.
      info.header.biCompression = BI_BITFIELDS;
      const DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
      std::memcpy(info.colors, masks, sizeof masks);
    }
    LARGE_INTEGER frequency{};
    const bool counter = QueryPerformanceFrequency(&frequency) && frequency.QuadPart != 0;
    // Flushing before the copy keeps earlier queued GDI work out of the measured time; the flush
    // after it makes sure the copy itself is counted.
    GdiFlush();
    if (counter) {
      LARGE_INTEGER before{};
      LARGE_INTEGER after{};
      QueryPerformanceCounter(&before);
      const int rows = SetDIBitsToDevice(dc, 0, 0, TrialSide, TrialSide, 0, 0, 0, TrialSide, source,
                                         reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
      if (rows == 0) return false;
      GdiFlush();
      QueryPerformanceCounter(&after);
      // Only the low 32 bits are compared, and unsigned subtraction survives a wrap: a before of
      // 0xFFFFFFF0 and an after of 0x10 give 32 ticks.
      const int32_t difference =
          static_cast<int32_t>(static_cast<uint32_t>(after.LowPart) - static_cast<uint32_t>(before.LowPart));
      time = static_cast<uint32_t>(difference < 0 ? -difference : difference);
      return true;
    }
    // Without a performance counter, the copy goes through StretchDIBits and is timed in
    // milliseconds by timeGetTime.
    const DWORD before = timeGetTime();
    const int lines = StretchDIBits(dc, 0, 0, TrialSide, TrialSide, 0, 0, TrialSide, TrialSide, source,
                                    reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, SRCCOPY);
    GdiFlush();
    const DWORD after = timeGetTime();
    if (lines == 0 || lines == static_cast<int>(GDI_ERROR)) return false;
    time = after - before;
    return true;
  }
};

// Bits per pixel times planes: 8 x 1 = 8, or 1 x 4 = 4 for a planar 16-colour display.
int32_t depthOf(HDC dc) { return GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES); }

bool paletteScreen(HDC dc) { return (GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE) != 0; }

constexpr int32_t SystemPaletteSize = 256;

// Reads the system palette's entries; their count, 0 when there is none.
int32_t readSystemPalette(PALETTEENTRY (&entries)[SystemPaletteSize]) {
  HDC dc = GetDC(nullptr);
  if (dc == nullptr) return 0;
  const int32_t depth = depthOf(dc);
  // A 4-bit screen asks for 16 entries and 8 bits or more for all 256; the count the system
  // returns is what is used.
  int32_t count = depth >= 8 ? SystemPaletteSize : 1 << depth;
  count = static_cast<int32_t>(GetSystemPaletteEntries(dc, 0, static_cast<UINT>(count), entries));
  ReleaseDC(nullptr, dc);
  return count;
}

// The screen's colour table, or none. `wanted` tells whether the screen
// needs one (8 bits or less), so that none there is a failure to retry.
ColorTable* adoptSystemPalette(bool& wanted) {
  wanted = true;
  HDC dc = GetDC(nullptr);
  if (dc == nullptr) return nullptr;
  const int32_t depth = depthOf(dc);
  const bool palette = paletteScreen(dc);
  const int32_t reserved = GetDeviceCaps(dc, NUMRESERVED);
  ReleaseDC(nullptr, dc);
  // Above 8 bits no table is wanted, so a null result there counts as success.
  wanted = depth <= 8;
  if (!wanted) return nullptr;
  PALETTEENTRY entries[SystemPaletteSize]{};
  const int32_t count = readSystemPalette(entries);
  if (count <= 0) return nullptr;
  if (depth == 8 && palette) {
    // The system's reserved colours at both ends stay as they are; the
    // others keep their own entries so indices stay as built.
    const int32_t kept = reserved > 0 ? reserved / 2 : 0;
    ColorEntry colors[SystemPaletteSize];
    for (int32_t i = 0; i < count; ++i) {
      const bool system = i < kept || i >= count - kept;
      colors[i] = ColorEntry{entries[i].peRed, entries[i].peGreen, entries[i].peBlue,
                             static_cast<uint8_t>(system ? 0 : PC_NOCOLLAPSE)};
    }
    return colorTableFromPalette(colors, count);
  }
  // Other screens of 8 bits or less pass their entries with every flag 0 to
  // findOrCreateColorTable.
  ColorList list{};
  list.count = count;
  for (int32_t i = 0; i < count; ++i) {
    list.entries[i] = ColorEntry{entries[i].peRed, entries[i].peGreen, entries[i].peBlue, 0};
  }
  return findOrCreateColorTable(list);
}

// The palette made only to answer the palette messages: 16 greys and the
// colour cube without its greys.
HPALETTE makeStandardPalette() {
  // The palette has 226 entries: 16 greys plus the 216 cube colours, less the 6 where red, green
  // and blue are equal. LOGPALETTE holds the first entry and the array holds the other 225.
  struct {
    LOGPALETTE head;
    PALETTEENTRY more[225];
  } logical{};
  logical.head.palVersion = 0x300;
  PALETTEENTRY* out = logical.head.palPalEntry;
  int32_t n = 0;
  for (int32_t i = 0; i < 16; ++i) {
    // Greys step by 16 from 0 to 224, and the last is 255 so that white is present.
    const BYTE grey = static_cast<BYTE>(i == 15 ? 255 : i * 16);
    out[n++] = PALETTEENTRY{grey, grey, grey, 0};
  }
  for (int32_t b = 0; b < 6; ++b) {
    for (int32_t g = 0; g < 6; ++g) {
      for (int32_t r = 0; r < 6; ++r) {
        if (r == g && g == b) continue;
        // Cube levels are multiples of 0x33: 0, 51, 102, 153, 204 and 255.
        out[n++] = PALETTEENTRY{static_cast<BYTE>(r * 0x33), static_cast<BYTE>(g * 0x33),
                                static_cast<BYTE>(b * 0x33), 0};
      }
    }
  }
  logical.head.palNumEntries = static_cast<WORD>(n);
  return CreatePalette(&logical.head);
}

bool screenHasPalette() {
  HDC dc = CreateCompatibleDC(nullptr);
  if (dc == nullptr) return false;
  const bool palette = paletteScreen(dc);
  DeleteDC(dc);
  return palette;
}

}  // namespace

ScreenFormatChoice screenFormat() {
  ScreenState& state = screen();
  HDC dc = CreateCompatibleDC(nullptr);
  // Without a device context, the last measured format is returned unchanged.
  if (dc == nullptr) return state.format;
  const int32_t depth = depthOf(dc);
  if (depth != state.depth) {
    // The display mode changed: everything made for the old one goes.
    if (state.depth > 0) discardScreenResources();
    state.depth = depth;
    GdiTrialTimer timer(dc);
    state.format = measureScreenFormat(depth, timer);
  }
  DeleteDC(dc);
  return state.format;
}

ColorTable* screenColorTable() {
  ScreenState& state = screen();
  if (!state.colorTableChecked) {
    bool wanted = true;
    state.colorTable = adoptSystemPalette(wanted);
    // A palette screen whose table could not be made (memory short, the
    // system palette unreadable) is examined again at the next paint,
    // which until then fills with the background.
    state.colorTableChecked = state.colorTable != nullptr || !wanted;
  }
  return state.colorTable;
}

HPALETTE screenPalette() {
  ColorTable* table = screenColorTable();
  return table != nullptr ? static_cast<HPALETTE>(table->palette) : nullptr;
}

void checkSystemPalette() {
  ColorTable* table = screen().colorTable;
  if (table == nullptr) return;
  PALETTEENTRY entries[SystemPaletteSize]{};
  const int32_t count = readSystemPalette(entries);
  // A difference in the count, or in any entry's red, green or blue, means the system palette no
  // longer matches. Everything built on the old table is then dropped.
  bool same = count == table->colorCount;
  for (int32_t i = 0; same && i < count; ++i) {
    const ColorEntry& c = table->colors[i];
    same = c.red == entries[i].peRed && c.green == entries[i].peGreen && c.blue == entries[i].peBlue;
  }
  if (!same) discardScreenResources();
}

void discardScreenResources() {
  // Offscreens are released for every instance, but only instances with a window have it
  // invalidated.
  for (PluginInstance* p = pluginLibrary().instances; p != nullptr; p = p->next) {
    if (p->window != nullptr) InvalidateRect(p->window, nullptr, FALSE);
    releasePlayerOffscreen(p->player);
  }
  ScreenState& state = screen();
  releaseColorTable(state.colorTable);
  state.colorTable = nullptr;
  // The next screenColorTable call adopts the system palette again.
  state.colorTableChecked = false;
}

LRESULT onQueryNewPalette(HWND window) {
  // Returns 0 on screens without a palette, which tells Windows that no palette was realized.
  if (!screenHasPalette()) return 0;
  HDC dc = GetDC(window);
  if (dc == nullptr) return 0;
  // The standard palette is realized before checkSystemPalette reads the system palette, and the
  // adopted palette is realized on top. The first previous palette is selected back as a
  // background palette, and the standard palette is deleted.
  HPALETTE standard = makeStandardPalette();
  HPALETTE previous = nullptr;
  if (standard != nullptr) {
    previous = SelectPalette(dc, standard, FALSE);
    RealizePalette(dc);
  }
  checkSystemPalette();
  HPALETTE own = screenPalette();
  if (own != nullptr) {
    HPALETTE before = SelectPalette(dc, own, FALSE);
    if (previous == nullptr) previous = before;
    RealizePalette(dc);
  }
  if (previous != nullptr) SelectPalette(dc, previous, TRUE);
  ReleaseDC(window, dc);
  if (standard != nullptr) DeleteObject(standard);
  return 1;
}

LRESULT onPaletteChanged(HWND window, HWND changedBy) {
  // A change this window itself caused is ignored; otherwise the table is checked and the adopted
  // palette is realized again.
  if (changedBy == window || !screenHasPalette()) return 0;
  HDC dc = GetDC(window);
  if (dc == nullptr) return 0;
  checkSystemPalette();
  HPALETTE own = screenPalette();
  if (own != nullptr) {
    HPALETTE previous = SelectPalette(dc, own, FALSE);
    RealizePalette(dc);
    if (previous != nullptr) SelectPalette(dc, previous, TRUE);
  }
  ReleaseDC(window, dc);
  return 0;
}

}  // namespace lmr
