#pragma once

#include "base/real.h"
#include "catalogue/catalogue.h"
#include "catalogue/selection.h"
#include "checks/design_loads.h"
#include "checks/reselection.h"
#include "console/console.h"
#include "console/screen_format.h"

namespace meldrok {

// The pieces the methods' screens share.

// "Жмите <ENTER>" and the pause for it.
void pressEnter(Console& console);

// The screen of a new choice: where a candidate was passed over for an
// earlier check, the check it fails; the announcement and listing, the
// pause, and a cleared screen after it.
void showReselection(const DesignLoads& loads, const ProfileCatalogue& catalogue,
                     const SelectionState& selection, const Reselection& reselection,
                     Console& console);

}  // namespace meldrok
