#pragma once

#include "catalogue/catalogue.h"
#include "catalogue/selection.h"
#include "console/console.h"
#include "console/real.h"
#include "console/screen_format.h"

namespace meldrok {

// The pieces the methods' screens share.

// "Жмите <ENTER>" and the pause for it.
void pressEnter(Console& console);

// The screen of a new choice: its announcement and listing, the pause, and
// a cleared screen after it.
void showReselection(const ProfileCatalogue& catalogue, const SelectionState& selection,
                     Console& console);

}  // namespace meldrok
