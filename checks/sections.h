#pragma once

#include "catalogue/catalogue.h"
#include "catalogue/selection.h"
#include "checks/calculation_log.h"
#include "checks/design_loads.h"
#include "console/console.h"

namespace meldrok {

// Method 3: checks each typed section and replaces the choice when one fails
// with one that passes it and every check before it.
void checkUnfavourableSections(const DesignLoads& loads, const ProfileCatalogue& catalogue,
                               SelectionState& selection, CalculationLog& log, Console& console);

}  // namespace meldrok
