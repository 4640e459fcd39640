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

// runProgram with its one report of an early end: the run-time error
// message, or "^C" for Ctrl+C. Gives the exit status.
int runProgramReported(DesignLoads& loads, ProfileCatalogue& catalogue, SelectionState& selection,
                       Console& console);

}  // namespace meldrok
