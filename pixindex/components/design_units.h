// Forms are laid out in units of a 120 pixels-per-inch design and scaled to
// the screen's resolution when their windows are made.
#pragma once

namespace components {

constexpr int DesignPixelsPerInch = 120;

// Rounds to the nearest pixel, halves away from zero, so that adjacent
// controls keep their gaps.
constexpr int ScaleDesign(int value, int screenPixelsPerInch) {
  const long long product = static_cast<long long>(value) * screenPixelsPerInch;
  const long long half = DesignPixelsPerInch / 2;
  return static_cast<int>(product >= 0 ? (product + half) / DesignPixelsPerInch
                                       : -((-product + half) / DesignPixelsPerInch));
}

}  // namespace components
