#include <memory>
#include <span>

#include "app/arguments.h"
#include "app/program.h"
#include "console/platform_terminal.h"

int main(int argc, char* argv[]) {
  using namespace meldrok;
  const Invocation invocation =
      readArguments(std::span<const char* const>(argv + 1, static_cast<std::size_t>(argc - 1)));
  const std::unique_ptr<Terminal> terminal = openPlatformTerminal();
  Console console(*terminal);
  switch (invocation.request) {
    case Request::help:
      return runReported(console, [&] { console.print(kUsageText); });
    case Request::version:
      return runReported(console, [&] { console.print(kVersionText); });
    case Request::unknownArgument:
      console.writeError(unknownArgumentText(invocation.argument));
      return kUsageStatus;
    case Request::dialogue:
      break;
  }
  DesignLoads loads;
  ProfileCatalogue catalogue;
  SelectionState selection;
  return runProgramReported(loads, catalogue, selection, console);
}
