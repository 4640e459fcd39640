#pragma once

#include "catalogue/catalogue.h"
#include "catalogue/selection.h"
#include "checks/calculation_log.h"
#include "checks/design_loads.h"
#include "console/console.h"

namespace meldrok {

// Method 1, and the first step of methods 2 and 3: the profile whose section
// modulus the maximum moment requires, or several beams of the largest one.
void selectProfileByMoment(const DesignLoads& loads, const ProfileCatalogue& catalogue,
                           SelectionState& selection, CalculationLog& log, Console& console);

}  // namespace meldrok
