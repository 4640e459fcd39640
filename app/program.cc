/*
 * Takes one calculation from the title screen to the closing screen, and reports a run that ended
 * early. The dialogue fills the loads first; then the same loads, catalogue, selection and log go
 * through up to three steps, as the method number demands. Errors are not caught in runProgram but
 * pass to its caller, and reportEnd is what puts a caught one into words.
 */
#include "app/program.h"

#include "app/dialogue.h"
#include "checks/moment.h"
#include "checks/sections.h"
#include "checks/shear.h"

namespace meldrok {
namespace {

void writeTitleScreen(Console& console) {
  console.print(
      "\n\n\n\n\n"
      "           Программа для подбора сечения двутавровой балки\n"
      "\n\n"
      "                            MELDROK версия 1.0\n"
      "\n"
      "                         Разработчик: группа MELDROK\n"
      "\n\n\n\n\n"
      "                                Санкт-Петербург\n"
      "                                     2026\n"
      "\n\n\n\n\n"
      "Полноэкранный режим нажмите <Alt>+<Enter>\n"
      "Для начала работы нажмите <Enter>\n");
}

void writeClosingScreen(Console& console) {
  console.print(
      "\n\n\n\n\n"
      "                                  ВСЕ!!!\n"
      "\n"
      "                            Жмите <ENTER> и пока.\n"
      "\n"
      "                         Разработчик: группа MELDROK\n");
}

}  // namespace

void runProgram(DesignLoads& loads, ProfileCatalogue& catalogue, SelectionState& selection,
                CalculationLog& log, Console& console) {
  writeTitleScreen(console);
  console.pause();
  console.clearScreen();
  askDesignLoads(loads, log, console);
  // Also set when the user chose to leave; it stays unset if the dialogue throws.
  log.dialogueEnded = true;
  if (loads.continueFlag == 0) {
    return;
  }
  fillCatalogue(catalogue);
  // The ranges overlap on purpose of the method number: 1 runs this step, 2 adds the shear check,
  // 3 adds the sections.
  if (loads.method >= 1 && loads.method <= 3) {
    selectProfileByMoment(loads, catalogue, selection, log, console);
  }
  if (loads.method >= 2 && loads.method <= 3) {
    checkShearStress(loads, catalogue, selection, log, console);
  }
  if (loads.method == 3) {
    checkUnfavourableSections(loads, catalogue, selection, log, console);
  }
  console.clearScreen();
  // Set before the screen is written, so the log has it even if the writing or the pause throws.
  log.closingScreen = true;
  writeClosingScreen(console);
  console.pause();
}

void reportEnd(const RunTimeError& error, Console& console) {
  try {
    // Without a signal this is an ordinary run-time error, which gets its message and hint.
    if (error.signalNumber() == 0) {
      console.writeError(error.message(), error.hint());
      return;
    }
    if (error.code() == kInterrupted) {
      console.print("^C\n");
      // The throw skipped the flush at the end of runReported, so "^C" needs its own.
      console.flush();
    }
    // Ctrl+C can reach this too, and then gives both "^C" and the message.
    if (error.hasExplanation()) {
      console.writeError(error.message());
    }
  } catch (const RunTimeError&) {
    // The screen has gone as well; the exit status still tells.
  }
}

}  // namespace meldrok
