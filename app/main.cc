#include <memory>
#include <string>
#include <vector>

#include "app/arguments.h"
#include "app/program.h"
#include "report/quoted_name.h"
#include "report/report.h"
#include "terminal/platform.h"

namespace {

using namespace meldrok;

// Opens the reports the run makes, before its first screen; the ending of a
// run that must not start (a report that cannot be made, a signal while a
// pipe's reader was awaited).
RunEnding openReports(const Invocation& invocation, const ReportPlan& plan, Reports& reports,
                      Console& console, Terminal& terminal) {
  const TitleBlock title{console.keysAsUtf8(invocation.object),
                         console.keysAsUtf8(invocation.author),
                         console.keysAsUtf8(invocation.checker)};
  for (const std::string& name : plan.names) {
    std::string problem;
    bool added = true;
    RunEnding waited =
        runCaught([&] { added = reports.add(name, title, console, problem); }, &console);
    if (!added) {
      console.writeError(problem);
      return {kUsageStatus, 0, {}, {}};
    }
    if (waited.status != 0) {
      return waited;
    }
  }
  terminal.removeIfCrashed(reports.temporaryName());
  return {};
}

// One calculation, taken down by the reports, which are put in place however
// it ended; a report that cannot be written is a failed write like one to
// the screen. A signal that comes once a report's content is fixed no longer
// changes the ending it states.
RunEnding calculate(const Invocation& invocation, const ReportPlan& plan, Reports& reports,
                    Console& console, Terminal& terminal) {
  DesignLoads loads;
  ProfileCatalogue catalogue;
  SelectionState selection;
  CalculationLog log;
  RunEnding ending =
      runReported(console, [&] { runProgram(loads, catalogue, selection, log, console); });
  if (reports.empty()) {
    return ending;
  }
  if (ending.status == 0) {
    ending = runCaught([&] { console.flush(); }, &console);  // and a signal that came meanwhile
  }
  // No flush after it: a flush would take in pending signals.
  RunEnding written = runCaught([&] { reports.finish(loads, catalogue, log, ending); }, &console);
  terminal.removeIfCrashed("");
  if (written.status != 0 && ending.signalNumber == 0) {
    return written;
  }
  if (plan.announced && reports.written()) {
    console.writeError("meldrok: отчет записан: " +
                       quotedName(console.keysAsUtf8(invocation.report)));
  }
  return ending;
}

}  // namespace

int main(int argc, char* argv[]) {
  const std::vector<std::string> arguments = platformArguments(argc, argv);
  std::vector<const char*> words;
  words.reserve(arguments.size());
  for (const std::string& argument : arguments) {
    words.push_back(argument.c_str());
  }
  const Invocation invocation = readArguments(words);
  const std::unique_ptr<Terminal> terminal = openPlatformTerminal();
  Reports reports;
  Console console(*terminal, &reports);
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
      const ReportPlan plan = platformReports(invocation.report);
      ending = openReports(invocation, plan, reports, console, *terminal);
      if (ending.status == 0) {
        ending = calculate(invocation, plan, reports, console, *terminal);
      } else if (ending.status == kUsageStatus) {
        return kUsageStatus;
      }
      break;
    }
  }
  terminal->finish(ending.status);
  return ending.status;
}
