#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "base/real.h"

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

  // Section i's moment and shear force, i from 1.
  Real& sectionM(int i) { return M.at(index(i)); }
  Real& sectionQ(int i) { return Q.at(index(i)); }
  [[nodiscard]] Real sectionM(int i) const { return M.at(index(i)); }
  [[nodiscard]] Real sectionQ(int i) const { return Q.at(index(i)); }

 private:
  static std::size_t index(int i) { return static_cast<std::size_t>(i - 1); }
};

}  // namespace meldrok
