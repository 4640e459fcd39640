#include "checks/beam_count_search.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace meldrok {
namespace {

struct Cycle {
  int row;
  bool passes;
  double lowest;  // the lowest stress of the rows tried
};

Cycle scanCycle(Real beamCount, const CandidateTest& test) {
  double lowest = 0.0;
  for (int row = 1; row <= kLastScanRow; ++row) {
    const Real stress = test.stress(row, beamCount);
    lowest = row == 1 ? stress.value() : std::min(lowest, stress.value());
    const bool passes = row < kLastScanRow ? stress < allowableStress : stress <= allowableStress;
    if (passes && test.earlierChecksHold(row, beamCount)) {
      return {row, true, lowest};
    }
  }
  return {kLastScanRow, false, lowest};
}

// Whole-valued non-negative doubles in order, numbered 0, 1, 2, ...: below
// 2^53 a whole number is its own index; above it every double is whole and
// the next one has the next bit pattern.
constexpr double kExactLimit = 9007199254740992.0;  // 2^53
constexpr std::uint64_t kExactIndex = 9007199254740992ULL;
// The largest count tried: the largest real the arithmetic holds.
constexpr double kLargestWhole = kRealMax;

std::uint64_t indexOf(double whole) {
  if (whole < kExactLimit) {
    return static_cast<std::uint64_t>(whole);
  }
  return kExactIndex + (bitsOf(whole) - bitsOf(kExactLimit));
}

double wholeAt(std::uint64_t index) {
  if (index < kExactIndex) {
    return static_cast<double>(index);
  }
  return doubleOf(bitsOf(kExactLimit) + (index - kExactIndex));
}

const std::uint64_t kLargestIndex = indexOf(kLargestWhole);

}  // namespace

BeamChoice searchBeamCount(Real entryCount, const CandidateTest& test) {
  const Cycle entry = scanCycle(entryCount, test);
  if (entry.passes) {
    return {static_cast<std::int16_t>(entry.row), entryCount};
  }
  // The row a passing count takes: every count the search settles on is the
  // last one found to pass, so its cycle need not be scanned again.
  int passingRow = 0;
  const auto passes = [&test, &passingRow](std::uint64_t index) {
    const Cycle cycle = scanCycle(wholeAt(index), test);
    if (cycle.passes) {
      passingRow = cycle.row;
    }
    return cycle.passes;
  };
  // More beams only lower each row's stress, so once a count passes every
  // larger one does: bracket the first passing count, then bisect. Every
  // stress falls as 1/count, so the entry cycle's lowest stress scaled to the
  // limit lands within rounding of the answer; the bracket starts there and
  // widens by doubling, which only costs time when the guess is off.
  const std::uint64_t entryIndex = indexOf(entryCount.value());
  const double guess = std::ceil(entryCount.value() * (entry.lowest / allowableStress));
  std::uint64_t start = entryIndex + 1;
  if (std::isfinite(guess) && guess > entryCount.value() && guess < kLargestWhole) {
    start = indexOf(guess);
  }
  std::uint64_t failing = entryIndex;
  std::uint64_t passing = start;
  if (passes(start)) {
    for (std::uint64_t step = 1; passing - failing > 1; step *= 2) {
      const std::uint64_t below = passing - std::min(step, passing - failing - 1);
      if (!passes(below)) {
        failing = below;
        break;
      }
      passing = below;
    }
  } else {
    failing = start;
    for (std::uint64_t step = 1;; step *= 2) {
      passing = std::min(failing + step, kLargestIndex);
      if (passes(passing)) {
        break;
      }
      if (passing == kLargestIndex) {
        throw RunTimeError(kFloatOverflow);  // the count itself leaves the range
      }
      failing = passing;
    }
  }
  while (passing - failing > 1) {
    const std::uint64_t middle = failing + (passing - failing) / 2;
    if (passes(middle)) {
      passing = middle;
    } else {
      failing = middle;
    }
  }
  return {static_cast<std::int16_t>(passingRow), wholeAt(passing)};
}

}  // namespace meldrok
