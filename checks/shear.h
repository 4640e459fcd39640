#pragma once

#include "catalogue/catalogue.h"
#include "catalogue/selection.h"
#include "checks/calculation_log.h"
#include "checks/design_loads.h"
#include "checks/reselection.h"
#include "checks/stresses.h"
#include "console/console.h"

namespace meldrok {

// The silent search for a row and beam count that carry Qmax and still
// pass the bending check; takes them as the choice.
Reselection reselectProfileForShear(const DesignLoads& loads, const ProfileCatalogue& catalogue,
                                    SelectionState& selection);

// Methods 2 and 3: checks the current choice for shear and replaces it when
// it fails.
void checkShearStress(const DesignLoads& loads, const ProfileCatalogue& catalogue,
                      SelectionState& selection, CalculationLog& log, Console& console);

}  // namespace meldrok
