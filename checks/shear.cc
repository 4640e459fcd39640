#include "checks/shear.h"

#include "checks/beam_count_search.h"

namespace meldrok {
namespace {

void writeShearLine(const DesignLoads& loads, const SelectionState& selection,
                    const ShearStress& stress, Console& console) {
  console.writeText("t2=");
  console.writeReal(loads.Qmax, 4, 1);
  console.writeText("*10^3*");
  console.writeReal(selection.Sy0, 4, 1);
  console.writeText("*10^-6/(");
  console.writeReal(selection.bz, 2, 1);
  console.writeText("*10^-3)/(");
  console.writeReal(selection.Iy, 5, 0);
  if (selection.beamCount == 1) {
    console.writeText("*10^-8)= ");
  } else {
    console.writeText("*10^-8)/");
    console.writeReal(selection.beamCount, 2, 0);
    console.writeText("= ");
  }
  console.writeReal(stress.t2, 4, 1);
  console.writeText(" МПа");
  console.endLine();
}

// The screen up to the Sp line, which the failure and the pass screen share
// but for the heading's indent and the colon.
void writeShearCheck(const char* heading, const char* theoryLine, const DesignLoads& loads,
                     const SelectionState& selection, const ShearStress& stress, Console& console) {
  console.endLine();
  console.endLine();
  console.writeText(heading);
  console.endLine();
  console.endLine();
  writeShearLine(loads, selection, stress, console);
  console.endLine();
  console.endLine();
  console.writeText(theoryLine);
  console.endLine();
  console.endLine();
  console.writeText("Sp=Корень(4*");
  console.writeReal(stress.t2, 4, 1);
  console.writeText("^2 )= ");
  console.writeReal(stress.Sp, 4, 1);
}

}  // namespace

ShearStress shearStressAtAxis(Real Qmax, Real Sy0, Real bz, Real Iy, Real beamCount) {
  const Real t2 = Qmax * Sy0 / bz / Iy * 100 / beamCount;
  return {t2, sqrt(4 * t2 * t2)};
}

ShearStress reselectProfileForShear(const DesignLoads& loads, const ProfileCatalogue& catalogue,
                                    SelectionState& selection) {
  const auto stressOf = [&](int row, Real beamCount) {
    const BeamProfile& profile = catalogue.row(row);
    return shearStressAtAxis(loads.Qmax, profile.Sy0, profile.bz, profile.Iy, beamCount);
  };
  const BeamChoice choice = searchBeamCount(
      selection.beamCount, [&](int row, Real beamCount) { return stressOf(row, beamCount).Sp; });
  selection.profileIndex = choice.row;
  selection.beamCount = choice.beamCount;
  return stressOf(choice.row, choice.beamCount);
}

void checkShearStress(const DesignLoads& loads, const ProfileCatalogue& catalogue,
                      SelectionState& selection, Console& console) {
  console.clearScreen();
  ShearStress stress =
      shearStressAtAxis(loads.Qmax, selection.Sy0, selection.bz, selection.Iy, selection.beamCount);
  if (stress.Sp > allowableStress) {
    writeShearCheck("       Проверяем максимальное касательное напряжение в точке 2",
                    "По третьей теории прочности расчетное напряжение в точке 2", loads, selection,
                    stress, console);
    console.writeText(" МПа");
    console.endLine();
    console.endLine();
    console.endLine();
    console.writeText("Получили расчетное напряжение > допустимого 160 МПа.");
    console.endLine();
    console.writeText("Необходимо подобрать новый двутавр.");
    console.endLine();
    console.endLine();
    console.writeText("Жмите <ENTER>");
    console.endLine();
    console.pause();
    console.clearScreen();

    stress = reselectProfileForShear(loads, catalogue, selection);
    announceProfile(ListingForm::reselection, catalogue, selection, console);
    listProfile(ListingForm::reselection, catalogue, selection, console);
    console.endLine();
    console.endLine();
    console.endLine();
    console.writeText("Жмите <ENTER>");
    console.endLine();
    console.pause();
    console.clearScreen();
  }
  writeShearCheck("         Проверяем максимальное касательное напряжение в точке 2",
                  "По третьей теории прочности расчетное напряжение в точке 2:", loads, selection,
                  stress, console);
  console.writeText(" МПа < 160 МПа.");
  console.endLine();
  console.endLine();
  console.writeText("Условие прочности выполнено.");
  console.endLine();
  console.endLine();
  console.writeText("Жмите <ENTER>");
  console.endLine();
  console.pause();
}

}  // namespace meldrok
