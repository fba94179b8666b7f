// Texts drawn with the system's fonts (the page's devicefont): hinted
// system text at small sizes instead of the glyph outlines. A text may use
// them when every font it names carries details that let a system font
// stand in and the system has a family of that name; it is then drawn
// through GDI into the offscreen, over everything the frame holds below
// it. Texts that are turned, skewed or mirrored keep their outlines.
#pragma once

#include <cstdint>

#include "player/platform/platform.h"

namespace lmr {

struct DisplayList;
struct DisplayObject;

// String bytes drawn with one call: longer glyph runs are drawn in pieces.
constexpr int32_t DeviceTextPieceBytes = 126;

// Draws a text object with system fonts into the context, after painting
// what the frame holds so far. False (nothing drawn) when the caller must
// build its outlines instead.
bool drawDeviceText(DisplayObject& object, DeviceTextContext& context);

// Renders the list's changed area as DisplayList::render does, but with
// the texts that may use system fonts drawn with them, each in its place
// among the objects by depth. The list's own render when device fonts are
// off or no drawing context can be had.
void renderWithDeviceFonts(DisplayList& list);

}  // namespace lmr
