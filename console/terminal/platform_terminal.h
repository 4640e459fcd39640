#pragma once

#include <memory>

#include "console/terminal/terminal.h"

namespace meldrok {

// The terminal of the platform the program was built for (standard input
// and output of the process); the one place main learns which it is.
std::unique_ptr<Terminal> openPlatformTerminal();

}  // namespace meldrok
