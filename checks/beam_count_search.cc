#include "checks/beam_count_search.h"

#include <bit>
#include <cstdint>

namespace meldrok {
namespace {

struct Cycle {
  int row;
  bool passes;
};

Cycle scanCycle(Real beamCount, const RowStress& stress) {
  Real last;
  for (int row = 1; row <= kLastScanRow; ++row) {
    last = stress(row, beamCount);
    if (last < allowableStress) {
      return {row, true};
    }
  }
  return {kLastScanRow, last <= allowableStress};
}

// Whole-valued non-negative doubles in order, numbered 0, 1, 2, ...: below
// 2^53 a whole number is its own index; above it every double is whole and
// the next one has the next bit pattern.
constexpr double kExactLimit = 9007199254740992.0;  // 2^53
constexpr std::uint64_t kExactIndex = 9007199254740992ULL;

std::uint64_t indexOf(double whole) {
  if (whole < kExactLimit) {
    return static_cast<std::uint64_t>(whole);
  }
  return kExactIndex +
         (std::bit_cast<std::uint64_t>(whole) - std::bit_cast<std::uint64_t>(kExactLimit));
}

double wholeAt(std::uint64_t index) {
  if (index < kExactIndex) {
    return static_cast<double>(index);
  }
  return std::bit_cast<double>(std::bit_cast<std::uint64_t>(kExactLimit) + (index - kExactIndex));
}

}  // namespace

BeamChoice searchBeamCount(Real entryCount, const RowStress& stress) {
  const Cycle entry = scanCycle(entryCount, stress);
  if (entry.passes) {
    return {static_cast<std::int16_t>(entry.row), entryCount};
  }
  // More beams only lower each row's stress, so once a count passes every
  // larger one does: find a passing count by doubling, then the first one.
  std::uint64_t failing = indexOf(entryCount.value());
  std::uint64_t passing = failing;
  for (;;) {
    passing = indexOf(wholeAt(passing) * 2.0);
    if (scanCycle(wholeAt(passing), stress).passes) {
      break;
    }
    failing = passing;
  }
  while (passing - failing > 1) {
    const std::uint64_t middle = failing + (passing - failing) / 2;
    if (scanCycle(wholeAt(middle), stress).passes) {
      passing = middle;
    } else {
      failing = middle;
    }
  }
  const Real count = wholeAt(passing);
  return {static_cast<std::int16_t>(scanCycle(count, stress).row), count};
}

}  // namespace meldrok
