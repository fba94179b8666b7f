// What all players of the library share about the screen: the offscreen
// format measured for the screen's depth, and on palette screens the
// colour table adopted from the system palette. Measured and made on
// first use, made again when the depth or the system palette changes.
#pragma once

#include <windows.h>

#include "player/host/screen_format.h"

namespace lmr {

struct ColorTable;

// The format and row order offscreens of windows use; measures them when
// the screen's depth is new (and discards everything made for the old
// depth).
ScreenFormatChoice screenFormat();

// The colour table adopted from the system palette (palette screens of 8
// bits or less), or none; made on first use.
ColorTable* screenColorTable();
// Its palette, or none.
HPALETTE screenPalette();

// Discards every player's offscreen (their windows are painted afresh) and
// the adopted table when the system palette no longer matches it.
void checkSystemPalette();
// Discards every player's offscreen and the adopted table.
void discardScreenResources();

// The palette messages a player's window answers.
LRESULT onQueryNewPalette(HWND window);
LRESULT onPaletteChanged(HWND window, HWND changedBy);

}  // namespace lmr
