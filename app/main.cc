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
    std::string problem;
    report.emplace();
    const TitleBlock title{terminal->keysAsUtf8(invocation.object),
                           terminal->keysAsUtf8(invocation.author),
                           terminal->keysAsUtf8(invocation.checker)};
    if (!report->open(invocation.report, title, *terminal, problem)) {
      Console console(*terminal);
      console.writeError("meldrok: не удается создать отчет '" +
                         terminal->keysAsUtf8(invocation.report) + "': " + problem);
      return kUsageStatus;
    }
    terminal->removeIfCrashed(report->temporaryName());
  }
  Console console(*terminal, report ? &*report : nullptr);
  RunEnding ending;
  switch (invocation.request) {
    case Request::help:
      ending = runReported(console, [&] { console.print(kUsageText); });
      break;
    case Request::version:
      ending = runReported(console, [&] { console.print(kVersionText); });
      break;
    case Request::unknownArgument:
      console.writeError(invocation.problem);
      return kUsageStatus;
    case Request::dialogue: {
      DesignLoads loads;
      ProfileCatalogue catalogue;
      SelectionState selection;
      CalculationLog log;
      ending = runReported(console, [&] { runProgram(loads, catalogue, selection, log, console); });
      if (report) {
        // Put in place however the run ended; a report that cannot be
        // written is a failed write like one to the screen.
        const RunEnding written =
            runReported(console, [&] { report->finish(loads, catalogue, log, ending); });
        terminal->removeIfCrashed("");
        if (written.status != 0) {
          ending = written;
        } else {
          console.writeError("meldrok: отчет записан: " + terminal->keysAsUtf8(invocation.report));
        }
      }
      break;
    }
  }
  terminal->finish(ending.status);
  return ending.status;
}
