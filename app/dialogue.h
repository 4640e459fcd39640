#pragma once

#include "checks/calculation_log.h"
#include "checks/design_loads.h"
#include "console/console.h"

namespace meldrok {

// The method choice and the load input, each answer checked as it comes,
// with the offer to repeat a rejected one or to leave; the log follows how
// far it has come.
void askDesignLoads(DesignLoads& loads, CalculationLog& log, Console& console);

}  // namespace meldrok
