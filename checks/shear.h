#pragma once

#include "catalogue/catalogue.h"
#include "catalogue/selection.h"
#include "checks/calculation_log.h"
#include "checks/design_loads.h"
#include "console/console.h"

namespace meldrok {

// Shear stress at the neutral axis (point 2) and its design stress by the
// third strength theory, MPa.
struct ShearStress {
  Real t2;
  Real Sp;
};

ShearStress shearStressAtAxis(Real Qmax, Real Sy0, Real bz, Real Iy, Real beamCount);

// The silent search for a row and beam count that carry Qmax; takes them
// as the choice and gives that row's stresses.
ShearStress reselectProfileForShear(const DesignLoads& loads, const ProfileCatalogue& catalogue,
                                    SelectionState& selection);

// Methods 2 and 3: checks the current choice for shear and replaces it when
// it fails.
void checkShearStress(const DesignLoads& loads, const ProfileCatalogue& catalogue,
                      SelectionState& selection, CalculationLog& log, Console& console);

}  // namespace meldrok
