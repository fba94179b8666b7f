#include "player/render/crossing_tables.h"

#include <cstddef>
#include <cstdlib>

#include "player/engine/display_object.h"
#include "player/render/edge.h"
#include "player/render/edge_stepper.h"

namespace lmr {

namespace {

// The curves the scan converter can start within rows [0, rows), as
// AddEdges files them: not level, with a fill to switch.
bool Tabled(const Edge& e, int32_t rows) {
  return !e.straight && e.y0 < e.y1 && e.fillA && e.y1 > 0 && e.y0 < rows && !e.crossings;
}

}  // namespace

bool TabulateCrossings(const Edge& curve, bool interpolate, int16_t* table) {
  Edge stepped = curve;
  stepped.crossings = nullptr;
  ActiveEdge a{};
  StartEdge(a, stepped, curve.y0, interpolate);
  table[0] = static_cast<int16_t>(a.xr);
  const int32_t lines = curve.y1 - curve.y0;
  if (interpolate) {
    for (int32_t k = 1; k < lines; ++k) {
      StepCurve(a, curve.y0 + k);
      if (a.xr < INT16_MIN || a.xr > INT16_MAX) return false;
      table[k] = static_cast<int16_t>(a.xr);
    }
    return true;
  }
  // Without interpolation the crossing is where the steps reach the line:
  // one pass over them, the stepper's state in locals throughout.
  CurveSteps c = a.curve;
  int64_t target = int64_t{curve.y0} * 65536;
  for (int32_t k = 1; k < lines; ++k) {
    target += 65536;
    StepUntil(c, target);
    const int64_t xr = (c.x + 0x8000) >> 16;
    if (xr < INT16_MIN || xr > INT16_MAX) return false;
    table[k] = static_cast<int16_t>(xr);
  }
  return true;
}

void BuildCrossingTables(DisplayObject& object, bool interpolate, int32_t rows) {
  if (object.crossingTables) return;
  size_t entries = 0;
  for (const Edge* e = object.edgeRecords; e; e = e->next) {
    if (Tabled(*e, rows)) entries += static_cast<size_t>(e->y1 - e->y0);
  }
  if (entries == 0) return;
  auto* tables = static_cast<int16_t*>(std::malloc(entries * sizeof(int16_t)));
  if (!tables) return;  // every curve is stepped, as it would be anyway
  object.crossingTables = tables;
  for (Edge* e = object.edgeRecords; e; e = e->next) {
    if (!Tabled(*e, rows)) continue;
    if (TabulateCrossings(*e, interpolate, tables)) e->crossings = tables;
    tables += e->y1 - e->y0;
  }
}

void ReleaseCrossingTables(DisplayObject& object) {
  std::free(object.crossingTables);
  object.crossingTables = nullptr;
}

}  // namespace lmr
