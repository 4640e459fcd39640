/*
 * Tests the greatest shear force at the neutral axis against the allowable design stress and
 * replaces the choice when it fails. A failing choice is logged and shown, then a search that also
 * retests bending picks another. The stress is worked out afresh from the new selection, and both
 * paths end on the same pass screen.
 */
#include "checks/shear.h"

#include "checks/method_screens.h"
#include "checks/reselection.h"

namespace meldrok {
namespace {

// The screen up to the value of Sp, which the failure and the pass screen
// share but for the heading's indent and the colon.
void printShearCheck(bool passed, const DesignLoads& loads, const SelectionState& selection,
                     const ShearStress<>& stress, Console& console) {
  if (passed) {
    console.print("\n\n         Проверяем максимальное касательное напряжение в точке 2\n\n");
  } else {
    console.print("\n\n       Проверяем максимальное касательное напряжение в точке 2\n\n");
  }
  if (selection.beamCount == 1) {
    console.print("t2={4.1}*10^3*{4.1}*10^-6/({2.1}*10^-3)/({5.0}*10^-8)= {4.1} МПа\n\n\n",
                  loads.Qmax, selection.Sy0, selection.bz, selection.Iy, stress.t2);
  } else {
    console.print("t2={4.1}*10^3*{4.1}*10^-6/({2.1}*10^-3)/({5.0}*10^-8)/{2.0}= {4.1} МПа\n\n\n",
                  loads.Qmax, selection.Sy0, selection.bz, selection.Iy, selection.beamCount,
                  stress.t2);
  }
  if (passed) {
    console.print("По третьей теории прочности расчетное напряжение в точке 2:\n\n");
  } else {
    console.print("По третьей теории прочности расчетное напряжение в точке 2\n\n");
  }
  // Sp comes to twice t2 in size, since sqrt(4 * t2^2) = 2 * |t2|: 75 gives 150 and 85 gives 170.
  // No line end is printed, as the caller adds the unit and the verdict.
  console.print("Sp=Корень(4*{4.1}^2 )= {4.1}", stress.t2, stress.Sp);
}

}  // namespace

Reselection reselectProfileForShear(const DesignLoads& loads, const ProfileCatalogue& catalogue,
                                    SelectionState& selection) {
  // Starts from the present beam count; `false, 0` leaves bending as the only earlier check, and
  // shear itself is tested by the lambda.
  const Reselection reselection = reselect(
      selection.beamCount,
      [&](int row, Real beamCount) {
        const BeamProfile& profile = catalogue.row(row);
        return shearStressAtAxis(loads.Qmax, profile.Sy0, profile.bz, profile.Iy, beamCount).Sp;
      },
      loads, catalogue, false, 0);
  takeProfile(selection, catalogue, reselection.choice.row, reselection.choice.beamCount);
  return reselection;
}

void checkShearStress(const DesignLoads& loads, const ProfileCatalogue& catalogue,
                      SelectionState& selection, CalculationLog& log, Console& console) {
  console.clearScreen();
  // With Qmax = 50, Sy0 = 100, bz = 5 and Iy = 2000, one beam has t2 = 50 * 100 / 5 / 2000 * 100 =
  // 50 MPa, and two beams have 25 each.
  ShearStress<> stress =
      shearStressAtAxis(loads.Qmax, selection.Sy0, selection.bz, selection.Iy, selection.beamCount);
  log.recordShear(stress.t2, stress.Sp);
  if (stress.Sp > allowableStress) {
    printShearCheck(false, loads, selection, stress, console);
    console.print(
        " МПа\n\n\n"
        "Получили расчетное напряжение > допустимого 160 МПа.\n"
        "Необходимо подобрать новый двутавр.\n\n");
    pressEnter(console);
    console.clearScreen();
    const Reselection reselection = reselectProfileForShear(loads, catalogue, selection);
    // Reads the selection's fields, so it has to follow the re-selection; the log entry and the
    // pass screen below take these values.
    stress = shearStressAtAxis(loads.Qmax, selection.Sy0, selection.bz, selection.Iy,
                               selection.beamCount);
    log.recordAnnouncement(selection.profileIndex, selection.beamCount);
    log.recordPassedOver(reselection.passedOver, reselection.failed);
    log.recordShear(stress.t2, stress.Sp);
    showReselection(loads, catalogue, selection, reselection, console);
  }
  printShearCheck(true, loads, selection, stress, console);
  console.print(" МПа < 160 МПа.\n\nУсловие прочности выполнено.\n\n");
  pressEnter(console);
}

}  // namespace meldrok
