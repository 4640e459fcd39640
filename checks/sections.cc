/*
 * Walks the sections in order and tests the design stress at the flange-web junction of each
 * against the allowable one, printing the worked formulas as it goes. The choice lives in the
 * selection, and a flange's static moment travels beside it in one variable, filled at section 1
 * and replaced by a re-selection. The search that follows a failure keeps the earlier checks
 * satisfied, so the loop moves forward without returning to a section.
 */
#include "checks/sections.h"

#include <algorithm>

#include "checks/method_screens.h"
#include "checks/reselection.h"
#include "checks/stresses.h"

namespace meldrok {
namespace {

// Prints no line end, so the caller's unit and verdict continue the same line.
void printDesignStress(const JunctionStress<>& stress, Console& console) {
  console.print("Sp=Корень({4.1}^2 + 4 *{4.1}^2 )= {4.1}", stress.S3, stress.t3, stress.Sp);
}

// Section i's formula lines with the current profile; gives its stresses.
// Sy1 is worked out at the first section and kept for the later ones.
JunctionStress<> printSectionLines(int i, Real M, Real Q, const SelectionState& selection,
                                   Real& Sy1, Console& console) {
  JunctionStress<> stress;
  // The thickness is held in mm, while h and b are in cm: t = 8.4 gives a flange of 0.84 cm.
  const Real flange = selection.t / 10;  // cm
  console.print("\nНормальное напряжение в точке 3 сечения{2}\n\n", i);
  stress.S3 =
      normalStressAtJunction(M, selection.Iy, selection.h, selection.t, selection.beamCount);
  // The stress is already divided by the beam count in both cases; only the printed formula leaves
  // out a division by 1.
  if (selection.beamCount == 1) {
    console.print("S3={4.1}*10^3/({5.0}*10^-8)* ({3.0}*10^-2/2 - {3.2}*10^-2) = {4.1} МПа\n\n", M,
                  selection.Iy, selection.h, flange, stress.S3);
  } else {
    console.print(
        "S3={4.1}*10^3/({5.0}*10^-8)* ({3.0}*10^-2/2 - {3.2}*10^-2)/{2.0} = {4.1} МПа\n\n", M,
        selection.Iy, selection.h, flange, selection.beamCount, stress.S3);
  }
  if (i == 1) {
    console.print(
        "Для расчета касательного напряжения в точке 3\n"
        "находим статический момент полки двутавра:\n\n");
    // With b = 10, h = 20 and t = 8.4 this is 10 * 0.84 * (20 - 0.84) / 2 = 80.5 cm³.
    Sy1 = flangeStaticMoment(selection.b, selection.h, selection.t);
    console.print("Sy1={3.1}*{3.2}* ({3.0}-{3.2})/2={4.1} см3\n\n\n", selection.b, flange,
                  selection.h, flange, Sy1);
  }
  console.print("Касательное напряжение в точке 3 сечения{2}\n\n", i);
  stress.t3 = shearStressAtJunction(Q, Sy1, selection.bz, selection.Iy, selection.beamCount);
  if (selection.beamCount == 1) {
    console.print("t3={4.1}*10^3*{4.1}*10^-6/({3.1}*10^-3 *{5.0}*10^-8) = {4.1} МПа\n\n", Q, Sy1,
                  selection.bz, selection.Iy, stress.t3);
  } else {
    console.print("t3={4.1}*10^3*{4.1}*10^-6/({3.1}*10^-3 *{5.0}*10^-8)/{2.0} = {4.1} МПа\n\n", Q,
                  Sy1, selection.bz, selection.Iy, selection.beamCount, stress.t3);
  }
  console.print("По третьей теории прочности расчетное напряжение в точке 3:\n");
  stress.Sp = junctionDesignStress(stress.S3, stress.t3);
  return stress;
}

// The silent search for a row and beam count that carry section i and still
// pass the bending, the shear and the earlier sections' checks; takes them as
// the choice and updates Sy1.
Reselection reselectProfileForSection(const DesignLoads& loads, int i,
                                      const ProfileCatalogue& catalogue, SelectionState& selection,
                                      Real& Sy1) {
  const Real M = loads.sectionM(i);
  const Real Q = loads.sectionQ(i);
  // The search starts at the present beam count. The last two arguments put shear and sections 1
  // to i - 1 among the earlier checks: for i = 3 these are sections 1 and 2, for i = 1 none.
  // Section i itself is tested by the lambda.
  const Reselection reselection = reselect(
      selection.beamCount,
      [&](int row, Real beamCount) {
        return junctionStressOf(M, Q, catalogue.row(row), beamCount).Sp;
      },
      loads, catalogue, true, i - 1);
  takeProfile(selection, catalogue, reselection.choice.row, reselection.choice.beamCount);
  const BeamProfile& p = catalogue.row(reselection.choice.row);
  // Later sections use this value without working it out again, so it has to follow the profile
  // just taken.
  Sy1 = flangeStaticMoment(p.b, p.h, p.t);
  return reselection;
}

}  // namespace

void checkUnfavourableSections(const DesignLoads& loads, const ProfileCatalogue& catalogue,
                               SelectionState& selection, CalculationLog& log, Console& console) {
  console.clearScreen();
  console.print("Проверяем прочность балки в сечених с неблагоприятными сочетаниями М и Q.\n");
  // A count left out of range by a dialogue that ended early checks no more
  // than the sections stored.
  const int sections = std::min<int>(loads.sectionCount, kMaxSections);
  Real Sy1;
  for (int i = 1; i <= sections; ++i) {
    const Real M = loads.sectionM(i);
    const Real Q = loads.sectionQ(i);
    JunctionStress<> stress = printSectionLines(i, M, Q, selection, Sy1, console);
    log.recordSection(i, stress.S3, stress.t3, stress.Sp);
    // Against the 160 MPa of the screens, S3 = 120 and t3 = 60 give sqrt(14400 + 14400) = 169.7
    // and fail, while t3 = 50 gives 156.2 and passes.
    if (stress.Sp > allowableStress) {
      printDesignStress(stress, console);
      console.print(
          " МПа > 160 МПа.\n\nУсловие прочности не выполнено. Подбираем новый двутавр.\n\n");
      pressEnter(console);
      console.clearScreen();
      const Reselection reselection =
          reselectProfileForSection(loads, i, catalogue, selection, Sy1);
      // The second log entry for this section and the pass screen below need the new choice's
      // stresses, so this comes after the selection is replaced.
      stress = junctionStressOf(M, Q, catalogue.row(selection.profileIndex), selection.beamCount);
      log.recordAnnouncement(selection.profileIndex, selection.beamCount);
      log.recordPassedOver(reselection.passedOver, reselection.failed);
      log.recordSection(i, stress.S3, stress.t3, stress.Sp);
      showReselection(loads, catalogue, selection, reselection, console);
    }
    console.print("\nРасчетное напряжение по третьей теории прочности:\n\n");
    printDesignStress(stress, console);
    console.print(" МПа < 160 МПа.\n\nУсловие прочности выполнено.\n\n");
    pressEnter(console);
    console.clearScreen();
  }
}

}  // namespace meldrok
