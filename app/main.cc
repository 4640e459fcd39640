#include "app/program.h"
#include "console/posix_terminal.h"

int main() {
  using namespace meldrok;
  PosixTerminal terminal;
  Console console(terminal);
  DesignLoads loads;
  ProfileCatalogue catalogue;
  SelectionState selection;
  try {
    runProgram(loads, catalogue, selection, console);
  } catch (const RunTimeError& error) {
    if (error.signalNumber() == 0) {
      terminal.writeError(error.message());
    } else if (error.code() == kInterrupted) {
      console.writeText("^C");
      console.endLine();
    }
    return error.code();
  }
  return 0;
}
