#include <memory>
#include <span>

#include "app/arguments.h"
#include "app/program.h"
#include "console/platform_terminal.h"

int main(int argc, char* argv[]) {
  using namespace meldrok;
  const Invocation invocation =
      readArguments(std::span<const char* const>(argv + 1, static_cast<std::size_t>(argc - 1)));
  const std::unique_ptr<Terminal> screen = openPlatformTerminal();
  Terminal& terminal = *screen;
  switch (invocation.request) {
    case Request::help:
      terminal.writeText(usageText());
      return 0;
    case Request::version:
      terminal.writeText(versionText());
      return 0;
    case Request::unknownArgument:
      terminal.writeError(unknownArgumentText(invocation.argument));
      return kUsageStatus;
    case Request::dialogue:
      break;
  }
  Console console(terminal);
  DesignLoads loads;
  ProfileCatalogue catalogue;
  SelectionState selection;
  return runProgramReported(loads, catalogue, selection, console);
}
