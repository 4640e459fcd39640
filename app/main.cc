#include <memory>
#include <optional>
#include <span>
#include <string>

#include "app/arguments.h"
#include "app/program.h"
#include "app/report.h"
#include "console/terminal/platform_terminal.h"

int main(int argc, char* argv[]) {
  using namespace meldrok;
  const Invocation invocation =
      readArguments(std::span<const char* const>(argv + 1, static_cast<std::size_t>(argc - 1)));
  const std::unique_ptr<Terminal> terminal = openPlatformTerminal();
  std::optional<Report> report;
  if (invocation.request == Request::dialogue && !invocation.report.empty()) {
    std::string reason;
    report.emplace();
    if (!report->open(invocation.report, reason)) {
      Console console(*terminal);
      console.writeError("meldrok: не удается создать отчет '" +
                         terminal->keysAsUtf8(invocation.report) + "': " + reason);
      return kUsageStatus;
    }
  }
  Console console(*terminal, report ? &report->recorder() : nullptr);
  switch (invocation.request) {
    case Request::help:
      return runReported(console, [&] { console.print(kUsageText); }).status;
    case Request::version:
      return runReported(console, [&] { console.print(kVersionText); }).status;
    case Request::unknownArgument:
      console.writeError(invocation.problem);
      return kUsageStatus;
    case Request::dialogue:
      break;
  }
  DesignLoads loads;
  ProfileCatalogue catalogue;
  SelectionState selection;
  CalculationLog log;
  RunEnding ending =
      runReported(console, [&] { runProgram(loads, catalogue, selection, log, console); });
  if (report) {
    // Put in place however the run ended; a report that cannot be written
    // is a failed write like one to the screen.
    const RunEnding written =
        runReported(console, [&] { report->finish(loads, catalogue, log, ending); });
    if (written.status != 0) {
      ending = written;
    }
  }
  return ending.status;
}
