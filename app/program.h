#pragma once

#include "catalogue/catalogue.h"
#include "catalogue/selection.h"
#include "checks/design_loads.h"
#include "console/console.h"

namespace meldrok {

// One calculation: the title, the dialogue, the methods the chosen number
// calls for and the closing screen. Throws RunTimeError when it ends early.
void runProgram(DesignLoads& loads, ProfileCatalogue& catalogue, SelectionState& selection,
                Console& console);

// The one report of a run that ended early: the run-time error message on
// standard error, or "^C" on the screen for Ctrl+C (a signal ends silently).
void reportEnd(const RunTimeError& error, Console& console);

// Runs `body` and flushes the screen: 0, or the code of the run-time error
// that ended it, reported.
template <typename Body>
int runReported(Console& console, Body&& body) {
  try {
    body();
    console.flush();
    return 0;
  } catch (const RunTimeError& error) {
    reportEnd(error, console);
    return error.code();
  }
}

// runProgram, reported. Gives the exit status.
int runProgramReported(DesignLoads& loads, ProfileCatalogue& catalogue, SelectionState& selection,
                       Console& console);

}  // namespace meldrok
