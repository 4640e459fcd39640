#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "base/real.h"

namespace meldrok {

// One rolled I-beam: h, b in cm; bz, t in mm; moduli and static moments in
// cm³; moments of inertia in cm⁴. An "a" profile has number base + 0.4.
struct BeamProfile {
  Real number, h, b, area, Wy, Wz, Iy, Iz, Sy0, bz, t;
};

// An "a" profile: its number has a fraction (.4) that no designation shows.
inline bool isVariantA(const BeamProfile& profile) {
  return profile.number != trunc(profile.number);
}

inline constexpr std::int16_t kProfileRows = 23;

// Rows 1..profileCount in ascending order of size; row r at index r - 1.
struct ProfileCatalogue {
  std::array<BeamProfile, kProfileRows> rows{};
  std::int16_t profileCount = 0;

  [[nodiscard]] const BeamProfile& row(int r) const {
    return rows.at(static_cast<std::size_t>(r - 1));
  }
};

// Loads the table of profiles into the catalogue.
void fillCatalogue(ProfileCatalogue& catalogue);

}  // namespace meldrok
