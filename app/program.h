#pragma once

#include "app/design_loads.h"
#include "catalogue/catalogue.h"
#include "catalogue/selection.h"
#include "console/console.h"

namespace meldrok {

// One calculation: the title, the dialogue, the methods the chosen number
// calls for and the closing screen. Throws RunTimeError when it ends early.
void runProgram(DesignLoads& loads, ProfileCatalogue& catalogue, SelectionState& selection,
                Console& console);

}  // namespace meldrok
