#include "app/program.h"

#include "app/dialogue.h"
#include "checks/moment.h"
#include "checks/sections.h"
#include "checks/shear.h"

namespace meldrok {
namespace {

void writeLines(std::initializer_list<const char*> lines, Console& console) {
  for (const char* line : lines) {
    console.writeText(line);
    console.endLine();
  }
}

void writeTitleScreen(Console& console) {
  writeLines({"",
              "",
              "",
              "",
              "",
              "           Программа для подбора сечения двутавровой балки",
              "",
              "",
              "                            MELDROK версия 1.0",
              "",
              "                         Разработчик: группа MELDROK",
              "",
              "",
              "",
              "",
              "",
              "                                Санкт-Петербург",
              "                                     2026",
              "",
              "",
              "",
              "",
              "",
              "Полноэкранный режим нажмите <Alt>+<Enter>",
              "Для начала работы нажмите <Enter>"},
             console);
}

void writeClosingScreen(Console& console) {
  writeLines({"", "", "", "", "", "                                  ВСЕ!!!", "",
              "                            Жмите <ENTER> и пока.", "",
              "                         Разработчик: группа MELDROK"},
             console);
}

}  // namespace

void runProgram(DesignLoads& loads, ProfileCatalogue& catalogue, SelectionState& selection,
                Console& console) {
  writeTitleScreen(console);
  console.pause();
  console.clearScreen();
  askDesignLoads(loads, console);
  if (loads.continueFlag == 0) {
    return;
  }
  fillCatalogue(catalogue);
  if (loads.method >= 1 && loads.method <= 3) {
    selectProfileByMoment(loads, catalogue, selection, console);
  }
  if (loads.method >= 2 && loads.method <= 3) {
    checkShearStress(loads, catalogue, selection, console);
  }
  if (loads.method == 3) {
    checkUnfavourableSections(loads, catalogue, selection, console);
  }
  console.clearScreen();
  writeClosingScreen(console);
  console.pause();
}

void reportEnd(const RunTimeError& error, Console& console) {
  try {
    if (error.signalNumber() == 0) {
      console.writeError(error.message());
    } else if (error.code() == kInterrupted) {
      console.writeText("^C\n");
      console.flush();
    }
  } catch (const RunTimeError&) {
    // The screen has gone as well; the exit status still tells.
  }
}

int runProgramReported(DesignLoads& loads, ProfileCatalogue& catalogue, SelectionState& selection,
                       Console& console) {
  return runReported(console, [&] { runProgram(loads, catalogue, selection, console); });
}

}  // namespace meldrok
