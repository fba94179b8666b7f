/*
 * Checks that reading an edge's x crossings from a precomputed table gives the same per-line x as
 * stepping the curve. Seeded random quadratic edges are tabled once with interpolation off and
 * once with it on. Each is started at a random line, then advanced line by line in step with a
 * table-free copy.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "player/render/crossing_tables.h"
#include "player/render/edge.h"
#include "player/render/edge_stepper.h"

namespace lmr {
namespace {

// A tabled curve must cross every line where the stepped one does, from
// whichever line it starts: the tables only save the stepping.
TEST(CrossingTables, TabledCurvesCrossWhereSteppedOnesDo) {
  std::mt19937 random(7);
  // Fixed seed 7 makes every run draw the same 200 edges.
  std::uniform_int_distribution<int32_t> start(-3000, 3000), height(1, 256);
  for (int trial = 0; trial < 200; ++trial) {
    const int32_t tall = height(random);
    Edge e{};
    e.x0 = static_cast<int16_t>(start(random));
    // Dividing by 4 keeps y0 within ±750 so that y0 + tall still fits an int16_t.
    e.y0 = static_cast<int16_t>(start(random) / 4);
    e.y1 = static_cast<int16_t>(e.y0 + tall);
    // The control point's y lies between the end lines, and the x offsets reach up to three times
    // the height, so steep and shallow curves are both drawn.
    std::uniform_int_distribution<int32_t> between(e.y0, e.y1), sideways(-3 * tall, 3 * tall);
    e.cx = static_cast<int16_t>(e.x0 + sideways(random));
    e.cy = static_cast<int16_t>(between(random));
    e.x1 = static_cast<int16_t>(e.x0 + sideways(random));
    for (bool interpolate : {false, true}) {
      // One table entry per raster line the edge spans, from y0 to y1 - 1.
      std::vector<int16_t> table(static_cast<size_t>(tall));
      ASSERT_TRUE(TabulateCrossings(e, interpolate, table.data()));
      Edge tabled = e;
      tabled.crossings = table.data();
      // The start line is drawn from [y0, y1), so the table is also read from the middle and not
      // only from its first entry.
      const int32_t first = e.y0 + static_cast<int32_t>(random() % static_cast<uint32_t>(tall));
      ActiveEdge stepped{}, read{};
      StartEdge(stepped, e, first, interpolate);
      StartEdge(read, tabled, first, interpolate);
      for (int32_t y = first; y < e.y1; ++y) {
        // StartEdge already sets xr for the first line, so stepping begins only on the next one.
        if (y > first) {
          StepEdge(stepped, y);
          StepEdge(read, y);
        }
        ASSERT_EQ(read.xr, stepped.xr) << "trial " << trial << " line " << y << (interpolate ? " interpolated" : "");
      }
    }
  }
}

}  // namespace
}  // namespace lmr
