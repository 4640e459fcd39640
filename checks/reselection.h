#pragma once

#include <functional>

#include "base/real.h"
#include "catalogue/catalogue.h"
#include "checks/beam_count_search.h"
#include "checks/design_loads.h"
#include "checks/stresses.h"

namespace meldrok {

// A re-selection: the choice that passes the failed check and every check
// before it, and, where that is not the candidate a scan by the failed check
// alone would take, that candidate and the first earlier check it fails.
struct Reselection {
  BeamChoice choice;
  BeamChoice passedOver;
  FailedCheck failed;  // kind none: nothing passed over
};

// From `entryCount` beams on; `stress` is the failed check's design stress
// of a row on a number of beams; the earlier checks are those of
// firstFailedCheckBefore with `shear` and `sections`.
Reselection reselect(Real entryCount, const std::function<Real(int row, Real beamCount)>& stress,
                     const DesignLoads& loads, const ProfileCatalogue& catalogue, bool shear,
                     int sections);

}  // namespace meldrok
