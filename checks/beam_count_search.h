#pragma once

#include <cstdint>
#include <functional>

#include "checks/design_loads.h"
#include "console/real.h"

namespace meldrok {

// Each cycle of a re-selection tries rows 1 to this one; the last catalogue
// row is never tried.
inline constexpr int kLastScanRow = 22;

struct BeamChoice {
  std::int16_t row = 0;
  Real beamCount;
};

// The design stress of catalogue row `row` carrying the load on `beamCount`
// beams. It must not grow when the count grows.
using RowStress = std::function<Real(int row, Real beamCount)>;

// The row and beam count that the re-selection ends on: cycles over rows 1 to
// 22, taking the first of rows 1..21 strictly below the limit or row 22 at
// most at it, one beam more after each cycle that takes none. The entry count
// is tried row by row, as the cycles would, so an overflow shows where they
// would meet it; larger counts are found by doubling and bisection instead of
// one beam at a time, and counts past 2^53 are the whole reals the
// arithmetic can hold.
BeamChoice searchBeamCount(Real entryCount, const RowStress& stress);

}  // namespace meldrok
