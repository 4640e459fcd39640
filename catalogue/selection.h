#pragma once

#include <cstdint>

#include "catalogue/catalogue.h"
#include "console/console.h"
#include "console/real.h"

namespace meldrok {

// The current choice, handed from one design method to the next. The seven
// parameters are copies of row profileIndex, refreshed only by listProfile.
struct SelectionState {
  std::int16_t profileIndex = 0;
  Real beamCount;  // a whole number, at least 1 once chosen
  Real h, b, Wy, Iy, Sy0, bz, t;
};

enum class ListingForm { firstChoice, reselection };

// The profile number of row profileIndex with no decimals, then "a" for an
// "a" profile.
void writeDesignation(const ProfileCatalogue& catalogue, const SelectionState& selection, int width,
                      Console& console);

// The line that introduces the current choice.
void announceProfile(ListingForm form, const ProfileCatalogue& catalogue,
                     const SelectionState& selection, Console& console);

// Copies the parameters of row profileIndex into the state and lists them.
void listProfile(ListingForm form, const ProfileCatalogue& catalogue, SelectionState& selection,
                 Console& console);

}  // namespace meldrok
