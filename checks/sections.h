#pragma once

#include "catalogue/catalogue.h"
#include "catalogue/selection.h"
#include "checks/calculation_log.h"
#include "checks/design_loads.h"
#include "console/console.h"

namespace meldrok {

// Stresses at point 3, the junction of flange and web, MPa; Sy1 in cm³.
struct JunctionStress {
  Real S3;
  Real t3;
  Real Sp;
};

Real normalStressAtJunction(Real M, Real Iy, Real h, Real t, Real beamCount);
Real flangeStaticMoment(Real b, Real h, Real t);
Real shearStressAtJunction(Real Q, Real Sy1, Real bz, Real Iy, Real beamCount);
Real junctionDesignStress(Real S3, Real t3);
// All three at point 3 of a catalogue row under section (M, Q), in the
// order of the screens.
JunctionStress junctionStressOf(Real M, Real Q, const BeamProfile& profile, Real beamCount);

// Method 3: checks each typed section and replaces the choice when one fails.
void checkUnfavourableSections(const DesignLoads& loads, const ProfileCatalogue& catalogue,
                               SelectionState& selection, CalculationLog& log, Console& console);

}  // namespace meldrok
