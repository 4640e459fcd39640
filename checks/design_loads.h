#pragma once

#include <array>
#include <cstdint>

#include "console/real.h"

namespace meldrok {

inline constexpr int kMaxSections = 10;

// The one limit every stress is compared with, MPa.
inline constexpr double allowableStress = 160.0;

// The loads typed in the dialogue; only the dialogue writes them, the
// methods read them.
struct DesignLoads {
  std::int16_t method = 0;
  std::int16_t continueFlag = 0;  // 0: the user chose to leave
  Real Mmax;                      // kN·m, absolute value
  Real Qmax;                      // kN, absolute value
  std::int16_t sectionCount = 0;
  // Sections 1..10 of unfavourable combinations, at index i - 1.
  std::array<Real, kMaxSections> M{};  // kN·m
  std::array<Real, kMaxSections> Q{};  // kN
};

}  // namespace meldrok
