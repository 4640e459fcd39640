#include <algorithm>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/arguments.h"
#include "app/program.h"
#include "console/terminal/platform_terminal.h"
#include "console/terminal/quoted_name.h"
#include "report/report.h"

namespace {

using namespace meldrok;

// The reports of a run, each taking down the same session.
class Reports final : public SessionRecorder {
 public:
  // A report of `name` with `title`; false, with the line to report, when
  // it cannot be made.
  bool add(const std::string& name, const TitleBlock& title, Terminal& terminal,
           std::string& problem) {
    std::unique_ptr<Report> report = Report::open(name, title, terminal, problem);
    if (!report) {
      problem = "meldrok: не удается создать отчет " + quotedName(terminal.keysAsUtf8(name)) +
                ": " + problem;
      return false;
    }
    terminal.removeIfCrashed(report->temporaryName());
    reports_.push_back(std::move(report));
    return true;
  }
  [[nodiscard]] bool empty() const { return reports_.empty(); }
  // Every report is complete and in place.
  [[nodiscard]] bool written() const {
    return std::all_of(reports_.begin(), reports_.end(),
                       [](const auto& report) { return report->written(); });
  }

  void text(std::string_view utf8) override {
    for (const auto& report : reports_) {
      report->text(utf8);
    }
  }
  void cleared() override {
    for (const auto& report : reports_) {
      report->cleared();
    }
  }
  void lineRead(std::string_view line, bool pause) override {
    for (const auto& report : reports_) {
      report->lineRead(line, pause);
    }
  }
  void finish(const DesignLoads& loads, const ProfileCatalogue& catalogue,
              const CalculationLog& log, const RunEnding& ending) {
    for (const auto& report : reports_) {
      report->finish(loads, catalogue, log, ending);
    }
  }

 private:
  std::vector<std::unique_ptr<Report>> reports_;
};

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
  const ReportPlan plan = platformReports(invocation.report);
  if (invocation.request == Request::dialogue) {
    const TitleBlock title{terminal->keysAsUtf8(invocation.object),
                           terminal->keysAsUtf8(invocation.author),
                           terminal->keysAsUtf8(invocation.checker)};
    for (const std::string& name : plan.names) {
      std::string problem;
      bool added = true;
      // A pipe's reader is waited for, and a signal may end that wait.
      const RunEnding waited =
          name.empty()
              ? RunEnding{}
              : runCaught([&] { added = reports.add(name, title, *terminal, problem); }, nullptr);
      if (waited.status != 0) {
        terminal->finish(waited.status);
        return waited.status;
      }
      if (!added) {
        terminal->writeError(problem);
        return kUsageStatus;
      }
    }
  }
  Console console(*terminal, reports.empty() ? nullptr : &reports);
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
      if (!reports.empty()) {
        // Put in place however the run ended, a signal that came meanwhile
        // included; a report that cannot be written is a failed write like
        // one to the screen. A signal that comes once the report's content
        // is fixed no longer changes the ending it states.
        if (ending.status == 0) {
          ending = runReported(console, [] {});
        }
        // No flush after it: a flush would take in pending signals.
        const RunEnding written =
            runCaught([&] { reports.finish(loads, catalogue, log, ending); }, &console);
        terminal->removeIfCrashed("");
        if (written.status != 0 && ending.signalNumber == 0) {
          ending = written;  // a run a signal ended keeps its status
        } else if (plan.announced && reports.written()) {
          console.writeError("meldrok: отчет записан: " +
                             quotedName(terminal->keysAsUtf8(invocation.report)));
        }
      }
      break;
    }
  }
  terminal->finish(ending.status);
  return ending.status;
}
