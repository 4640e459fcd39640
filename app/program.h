#pragma once

#include <string>

#include "base/run_time_error.h"
#include "catalogue/catalogue.h"
#include "catalogue/selection.h"
#include "checks/calculation_log.h"
#include "checks/design_loads.h"
#include "console/console.h"

namespace meldrok {

// One calculation: the title, the dialogue, the methods the chosen number
// calls for and the closing screen. Throws RunTimeError when it ends early.
void runProgram(DesignLoads& loads, ProfileCatalogue& catalogue, SelectionState& selection,
                CalculationLog& log, Console& console);

// The one report of a run that ended early: the run-time error message on
// standard error, or "^C" on the screen for Ctrl+C (a signal ends silently,
// but for what it cut short, such as a report).
void reportEnd(const RunTimeError& error, Console& console);

// Runs `body`; an early end is its ending, reported through `console`
// where there is one.
template <typename Body>
RunEnding runCaught(Body&& body, Console* console) {
  try {
    body();
    return {};
  } catch (const RunTimeError& error) {
    if (console != nullptr) {
      reportEnd(error, *console);
    }
    return {error.code(), error.signalNumber(), error.message(), error.hint()};
  }
}

// Runs `body` and flushes the screen; an early end is reported.
template <typename Body>
RunEnding runReported(Console& console, Body&& body) {
  return runCaught(
      [&] {
        body();
        console.flush();
      },
      &console);
}

}  // namespace meldrok
