#include <memory>
#include <string>
#include <vector>

#include "app/answers.h"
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

// The answers kept from the run that slipped, as keys to type ahead, and the
// file's bytes; false, the reason said, where there are none or they are not
// to be trusted.
bool loadKeptAnswers(Console& console, std::string& keys, std::string& bytes) {
  const std::string path = keptAnswersPath();
  const std::string shown = quotedName(console.keysAsUtf8(path));
  std::string problem;
  std::vector<std::string> answers;
  if (path.empty() || !readKeptFile(path, bytes, console, problem)) {
    console.writeError(problem.empty()
                           ? "meldrok: нет сохраненных ответов"
                           : "meldrok: сохраненные ответы " + shown + " не читаются: " + problem);
    return false;
  }
  if (!readKept(bytes, answers, problem)) {
    console.writeError("meldrok: сохраненные ответы " + shown + " не взяты: " + problem +
                       "; начните без --again");
    return false;
  }
  keys = typedLines(answers);
  return true;
}

// A run on a terminal that slipped keeps its answers for `meldrok --again`,
// and one that went on from them (`loaded`) to a normal end removes them,
// unless another run has kept its own meanwhile; `again` gets the lines as
// well, for a page to keep itself.
void keepAnswers(const std::string& loaded, const AnswerLog& log, const RunEnding& ending,
                 Console& console, const Terminal& terminal, std::string& again) {
  const std::vector<std::string> answers = answersToReplay(log.lines(), ending.status);
  again = typedLines(answers);
  const std::string path = keptAnswersPath();
  if (path.empty() || !terminal.typedByHand()) {
    return;  // answers from a file or a pipe: a script keeps nothing
  }
  std::string problem;
  if (answers.empty()) {
    std::string now;
    if (!loaded.empty() && ending.status == 0 && readKeptFile(path, now, console, problem) &&
        now == loaded && !removeKeptFile(path, problem)) {
      console.writeError("meldrok: сохраненные ответы не удалены: " + problem);
    }
    return;
  }
  console.writeError(replaceKeptFile(path, keptText(answers), console, problem)
                         ? "Ответы сохранены; продолжить с этого места: meldrok --again"
                         : "meldrok: ответы не сохранены: " + problem);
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
  AnswerLog answers(reports);
  Console console(*terminal, &answers);
  RunEnding ending;
  std::string again;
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
      std::string kept;
      std::string loaded;
      if (invocation.again && !loadKeptAnswers(console, kept, loaded)) {
        return kUsageStatus;
      }
      const ReportPlan plan = platformReports(invocation.report);
      ending = openReports(invocation, plan, reports, console, *terminal);
      if (ending.status == kUsageStatus) {
        return kUsageStatus;
      }
      if (ending.status == 0) {
        terminal->typeAhead(kept);
        ending = calculate(invocation, plan, reports, console, *terminal);
        keepAnswers(loaded, answers, ending, console, *terminal, again);
      }
      break;
    }
  }
  terminal->finish(ending.status, again);
  return ending.status;
}
