#pragma once

#include "checks/design_loads.h"
#include "console/console.h"

namespace meldrok {

// The method choice and the load input, each answer checked as it comes,
// with the offer to repeat a rejected one or to leave.
void askDesignLoads(DesignLoads& loads, Console& console);

}  // namespace meldrok
