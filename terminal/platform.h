#pragma once

#include <memory>
#include <string>
#include <vector>

#include "terminal/terminal.h"

namespace meldrok {

// The terminal of the platform the program was built for (standard input
// and output of the process); the one place main learns which it is.
std::unique_ptr<Terminal> openPlatformTerminal();

// The reports a run makes: the one the command line names (`requested`,
// empty for none), or a web page's own two, which it offers to save.
struct ReportPlan {
  std::vector<std::string> names;
  bool announced = true;  // "отчет записан" on standard error
};
ReportPlan platformReports(const std::string& requested);

// The command line's arguments after the program's name, as the platform
// holds them: the bytes given on POSIX, UTF-8 on Windows (read there as the
// UTF-16 they are, so no character is lost to a code page).
std::vector<std::string> platformArguments(int argc, char** argv);

}  // namespace meldrok
