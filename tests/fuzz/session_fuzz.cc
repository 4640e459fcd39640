// Arbitrary bytes as the keyboard of a whole session (dialogue, catalogue,
// the three methods) through the scripted console. A run-time error is an
// expected end; anything else that escapes, a sanitizer report, a hang, or
// a result that breaks the design rules is a finding.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/program.h"
#include "checks/beam_count_search.h"
#include "checks/stresses.h"
#include "tests/support/scripted_terminal.h"

namespace {

using namespace meldrok;

void require(bool condition) {
  if (!condition) {
    std::abort();
  }
}

// The beam count the selection by moment leaves; later steps never lower it.
Real firstBeamCount(const DesignLoads& loads, const ProfileCatalogue& catalogue) {
  const Real required = loads.Mmax / allowableStress * 1000;
  const Real largest = catalogue.row(catalogue.profileCount).Wy;
  return required < largest ? Real(1) : trunc(required / largest) + 1;
}

// The final choice passes every check its method ran.
void checkResult(const DesignLoads& loads, const ProfileCatalogue& catalogue,
                 const SelectionState& selection) {
  if (loads.continueFlag == 0 || loads.method < 1 || loads.method > 3) {
    return;
  }
  require(selection.profileIndex >= 1 && selection.profileIndex <= catalogue.profileCount);
  require(selection.beamCount >= firstBeamCount(loads, catalogue));
  const int sections = loads.method == 3 ? std::min<int>(loads.sectionCount, kMaxSections) : 0;
  // The moment's own choice of a count past 2^53, where one beam more no
  // longer changes a double, may reach the limit by rounding alone.
  DesignLoads checked = loads;
  if (selection.beamCount >= 9007199254740992.0 &&
      selection.profileIndex == catalogue.profileCount) {
    checked.Mmax = loads.Mmax * (1 - 1e-12);
  }
  require(passesChecksBefore(checked, catalogue.row(selection.profileIndex), selection.beamCount,
                             loads.method >= 2, sections));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ScriptedTerminal terminal(std::string(reinterpret_cast<const char*>(data), size));
  Console console(terminal);
  DesignLoads loads;
  ProfileCatalogue catalogue;
  SelectionState selection;
  CalculationLog log;
  const int status =
      runReported(console, [&] { runProgram(loads, catalogue, selection, log, console); }).status;
  if (status == 0) {
    checkResult(loads, catalogue, selection);
  } else {
    require(status == kInvalidNumber || status == kDivisionByZero || status == kFloatOverflow ||
            status == kInvalidFloatOperation);
    // One report, naming the code.
    require(terminal.errors().rfind("Runtime error " + std::to_string(status) + " at ", 0) == 0);
  }
  return 0;
}
