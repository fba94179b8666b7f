// Active edges: where an edge crosses each scan line it spans. Straight
// edges step by a constant slope; curves by forward differences in t,
// 2 steps per raster line, or, once their crossings are in a table
// (crossing_tables.h), by reading the next entry.
#pragma once

#include <cstdint>

namespace lmr {

struct Edge;
struct FillStyle;

// A curve stepped by forward differences in t: the position in 16.16
// raster units, the differences in raster units x 2^24 per step. They are
// 64-bit: a 16-bit coordinate range shifted by 24 does not fit 32 bits.
struct CurveSteps {
  int64_t x;
  int64_t y;
  int64_t dx;
  int64_t dy;
  int64_t ddx;
  int64_t ddy;
  int32_t steps;  // steps left
};

// Steps until y reaches `target` (16.16) or no steps are left.
inline void StepUntil(CurveSteps& c, int64_t target) {
  // In locals: the loop runs about twice a line for every curve on it.
  int64_t x = c.x, y = c.y, dx = c.dx, dy = c.dy;
  const int64_t ddx = c.ddx, ddy = c.ddy;
  int32_t steps = c.steps;
  while (y < target && steps >= 0) {
    y += dy >> 8;
    dy += ddy;
    steps -= 1;
    x += dx >> 8;
    dx += ddx;
  }
  c.x = x;
  c.y = y;
  c.dx = dx;
  c.dy = dy;
  c.steps = steps;
}

// An edge on the lines it spans (a record of the context's active-edge
// store). The fields every line reads come first and share one cache line
// (64 bytes); the stepping state of a curve without a table follows.
struct alignas(64) ActiveEdge {
  int32_t xr;       // x where the edge crosses the current line, rounded
  int32_t endLine;  // y1: active on lines y0 <= y < y1
  const int16_t* crossing;  // tabled curves: the current line's entry
  FillStyle* fillA;
  FillStyle* fillB;  // a two-fill edge's second fill, which toggles; else none
  // fillA's state after the edge, from `old`: ((old + add) & keep) |
  // (old == 0 & ~keep). A winding edge counts its direction (add = dir,
  // keep = -1), a toggling edge makes 0 into 1 and the rest 0 (add = 0,
  // keep = 0). Kinds mix in no pattern: the rule is the same steps for all.
  int8_t add;
  int8_t keep;
  bool straight;
  bool interpolate;  // cut the last step's chord at the line (no antialias)
  int64_t x;      // straight edges: 16.16
  int64_t slope;  // straight edges: x per line, 16.16
  CurveSteps curve;  // curves without a table
};

// Starts the edge on line y (y0 <= y < y1), stepping a curve that began
// above.
void StartEdge(ActiveEdge& active, const Edge& edge, int32_t y, bool interpolate);
// Moves a curve without a table on to line y.
void StepCurve(ActiveEdge& active, int32_t y);

// Moves the edge on to line y, the line after its current one.
inline void StepEdge(ActiveEdge& a, int32_t y) {
  if (a.crossing) {
    a.xr = *++a.crossing;
  } else if (a.straight) {
    a.x += a.slope;
    a.xr = static_cast<int32_t>((a.x + 0x8000) >> 16);
  } else {
    StepCurve(a, y);
  }
}

}  // namespace lmr
