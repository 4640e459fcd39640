#pragma once

#include <cstdint>
#include <functional>

#include "base/real.h"
#include "checks/design_loads.h"

namespace meldrok {

// Each cycle of a re-selection tries rows 1 to this one; the last catalogue
// row is never tried.
inline constexpr int kLastScanRow = 22;

struct BeamChoice {
  std::int16_t row = 0;
  Real beamCount;
};

// How a re-selection weighs a candidate, a catalogue row carrying the load
// on a number of beams. Neither may grow worse when the count grows.
struct CandidateTest {
  // The design stress of the check that failed: the scan's own value.
  std::function<Real(int row, Real beamCount)> stress;
  // Whether every check that ran before it in the calculation still holds.
  std::function<bool(int row, Real beamCount)> earlierChecksHold;
};

// The row and beam count that the re-selection ends on: cycles over rows 1 to
// 22, taking the first of rows 1..21 strictly below the limit or row 22 at
// most at it, where the earlier checks also hold; one beam more after each
// cycle that takes none. The entry count is tried row by row, as the cycles
// would, so an overflow shows where they would meet it; larger counts are
// found by doubling and bisection instead of one beam at a time, and counts
// past 2^53 are the whole reals the arithmetic can hold.
BeamChoice searchBeamCount(Real entryCount, const CandidateTest& test);

}  // namespace meldrok
