// Crossing tables: where each curve of an object crosses every line it
// spans, worked out once per object and view by the edge stepper itself
// and kept with the drawing records. A frame then reads one entry a line
// instead of stepping forward differences (otherwise the largest part of a
// frame's work), and a curve that begins above the area being drawn starts
// there at once instead of stepping down to it. The crossings are the
// stepper's own, so every picture stays exactly the same.
#pragma once

#include <cstdint>

namespace lmr {

struct DisplayObject;
struct Edge;

// Tables for the curves of the object's edges that reach raster rows
// [0, rows) (the view's height in raster units), stepped with or without
// interpolation as the scan converter would step them. Entries are 16-bit:
// a curve that crosses a line beyond that range stays untabled. When the
// memory cannot be had, no curve is tabled and all are stepped.
void BuildCrossingTables(DisplayObject& object, bool interpolate, int32_t rows);
// Frees the object's tables; its edges must go with them.
void ReleaseCrossingTables(DisplayObject& object);

// Fills table[0 .. y1 - y0) with the curve's crossings of lines y0 to
// y1 - 1, the xr a curve started on y0 and stepped line by line has there.
// False when one does not fit 16 bits (the table is then incomplete).
bool TabulateCrossings(const Edge& curve, bool interpolate, int16_t* table);

}  // namespace lmr
