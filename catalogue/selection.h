#pragma once

#include <cstdint>

#include "base/real.h"
#include "catalogue/catalogue.h"
#include "console/console.h"

namespace meldrok {

// The current choice, handed from one design method to the next: the row,
// the number of beams side by side and copies of the row's parameters.
struct SelectionState {
  std::int16_t profileIndex = 0;
  Real beamCount;  // a whole number, at least 1 once chosen
  Real h, b, Wy, Iy, Sy0, bz, t;
};

enum class ListingForm { firstChoice, reselection };

// A method's choice: row `row` with `beamCount` beams, its parameters copied.
void takeProfile(SelectionState& selection, const ProfileCatalogue& catalogue, std::int16_t row,
                 Real beamCount);

// The widths a designation's number is written in.
enum class DesignationWidth { two = 2, three = 3 };

// The profile number of row profileIndex with no decimals in `width`, then
// "a" for an "a" profile.
void writeDesignation(const ProfileCatalogue& catalogue, const SelectionState& selection,
                      DesignationWidth width, Console& console);

// The line that introduces the current choice.
void announceProfile(ListingForm form, const ProfileCatalogue& catalogue,
                     const SelectionState& selection, Console& console);

// The current choice's parameters, one a line.
void listProfile(ListingForm form, const SelectionState& selection, Console& console);

}  // namespace meldrok
