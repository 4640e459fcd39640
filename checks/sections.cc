#include "checks/sections.h"

#include <algorithm>

#include "checks/beam_count_search.h"

namespace meldrok {
namespace {

void writeCount(const SelectionState& selection, const char* oneBeam, const char* several,
                Console& console) {
  if (selection.beamCount == 1) {
    console.writeText(oneBeam);
  } else {
    console.writeText(several);
    console.writeReal(selection.beamCount, 2, 0);
    console.writeText(" = ");
  }
}

void writeDesignStress(const JunctionStress& stress, const char* verdict, Console& console) {
  console.writeText("Sp=Корень(");
  console.writeReal(stress.S3, 4, 1);
  console.writeText("^2 + 4 *");
  console.writeReal(stress.t3, 4, 1);
  console.writeText("^2 )= ");
  console.writeReal(stress.Sp, 4, 1);
  console.writeText(verdict);
  console.endLine();
}

void writePrompt(Console& console) {
  console.writeText("Жмите <ENTER>");
  console.endLine();
  console.pause();
  console.clearScreen();
}

// Section i's formula lines with the current profile; gives its stresses.
// Sy1 is worked out at the first section and kept for the later ones.
JunctionStress writeSectionLines(int i, Real M, Real Q, const SelectionState& selection, Real& Sy1,
                                 Console& console) {
  JunctionStress stress;
  const Real flange = selection.t / 10;  // cm
  console.endLine();
  console.writeText("Нормальное напряжение в точке 3 сечения");
  console.writeInteger(i, 2);
  console.endLine();
  console.endLine();
  stress.S3 =
      normalStressAtJunction(M, selection.Iy, selection.h, selection.t, selection.beamCount);
  console.writeText("S3=");
  console.writeReal(M, 4, 1);
  console.writeText("*10^3/(");
  console.writeReal(selection.Iy, 5, 0);
  console.writeText("*10^-8)* (");
  console.writeReal(selection.h, 3, 0);
  console.writeText("*10^-2/2 - ");
  console.writeReal(flange, 3, 2);
  writeCount(selection, "*10^-2) = ", "*10^-2)/", console);
  console.writeReal(stress.S3, 4, 1);
  console.writeText(" МПа");
  console.endLine();
  console.endLine();
  if (i == 1) {
    console.writeText("Для расчета касательного напряжения в точке 3");
    console.endLine();
    console.writeText("находим статический момент полки двутавра:");
    console.endLine();
    console.endLine();
    Sy1 = flangeStaticMoment(selection.b, selection.h, selection.t);
    console.writeText("Sy1=");
    console.writeReal(selection.b, 3, 1);
    console.writeText("*");
    console.writeReal(flange, 3, 2);
    console.writeText("* (");
    console.writeReal(selection.h, 3, 0);
    console.writeText("-");
    console.writeReal(flange, 3, 2);
    console.writeText(")/2=");
    console.writeReal(Sy1, 4, 1);
    console.writeText(" см3");
    console.endLine();
    console.endLine();
    console.endLine();
  }
  console.writeText("Касательное напряжение в точке 3 сечения");
  console.writeInteger(i, 2);
  console.endLine();
  console.endLine();
  stress.t3 = shearStressAtJunction(Q, Sy1, selection.bz, selection.Iy, selection.beamCount);
  console.writeText("t3=");
  console.writeReal(Q, 4, 1);
  console.writeText("*10^3*");
  console.writeReal(Sy1, 4, 1);
  console.writeText("*10^-6/(");
  console.writeReal(selection.bz, 3, 1);
  console.writeText("*10^-3 *");
  console.writeReal(selection.Iy, 5, 0);
  writeCount(selection, "*10^-8) = ", "*10^-8)/", console);
  console.writeReal(stress.t3, 4, 1);
  console.writeText(" МПа");
  console.endLine();
  console.endLine();
  console.writeText("По третьей теории прочности расчетное напряжение в точке 3:");
  console.endLine();
  stress.Sp = junctionDesignStress(stress.S3, stress.t3);
  return stress;
}

// The silent search for a row and beam count that carry section (M, Q);
// updates profileIndex, beamCount and Sy1 and gives that row's stresses.
JunctionStress reselectProfileForSection(Real M, Real Q, const ProfileCatalogue& catalogue,
                                         SelectionState& selection, Real& Sy1) {
  const auto stressOf = [&](int row, Real beamCount, Real& flangeMoment) {
    const BeamProfile& p = catalogue.row(row);
    JunctionStress stress;
    stress.S3 = normalStressAtJunction(M, p.Iy, p.h, p.t, beamCount);
    flangeMoment = flangeStaticMoment(p.b, p.h, p.t);
    stress.t3 = shearStressAtJunction(Q, flangeMoment, p.bz, p.Iy, beamCount);
    stress.Sp = junctionDesignStress(stress.S3, stress.t3);
    return stress;
  };
  const BeamChoice choice = searchBeamCount(selection.beamCount, [&](int row, Real beamCount) {
    Real flangeMoment;
    return stressOf(row, beamCount, flangeMoment).Sp;
  });
  selection.profileIndex = choice.row;
  selection.beamCount = choice.beamCount;
  return stressOf(choice.row, choice.beamCount, Sy1);
}

}  // namespace

Real normalStressAtJunction(Real M, Real Iy, Real h, Real t, Real beamCount) {
  const Real flange = t / 10;
  const Real half = h / 2;
  const Real arm = half - flange;
  return M / Iy * arm * 1000 / beamCount;
}

Real flangeStaticMoment(Real b, Real h, Real t) {
  const Real flange = t / 10;
  const Real halfArm = (h - flange) / 2;
  return b * t / 10 * halfArm;
}

Real shearStressAtJunction(Real Q, Real Sy1, Real bz, Real Iy, Real beamCount) {
  return Q * Sy1 / bz / Iy * 100 / beamCount;
}

Real junctionDesignStress(Real S3, Real t3) {
  const Real shearPart = 4 * t3 * t3;
  const Real normalPart = S3 * S3;
  return sqrt(normalPart + shearPart);
}

void checkUnfavourableSections(const DesignLoads& loads, const ProfileCatalogue& catalogue,
                               SelectionState& selection, Console& console) {
  console.clearScreen();
  console.writeText("Проверяем прочность балки в сечених с неблагоприятными сочетаниями М и Q.");
  console.endLine();
  // A count left out of range by a dialogue that ended early checks no more
  // than the sections stored.
  const int sections = std::min<int>(loads.sectionCount, kMaxSections);
  Real Sy1;
  for (int i = 1; i <= sections; ++i) {
    const Real M = loads.M.at(static_cast<std::size_t>(i - 1));
    const Real Q = loads.Q.at(static_cast<std::size_t>(i - 1));
    JunctionStress stress = writeSectionLines(i, M, Q, selection, Sy1, console);
    if (stress.Sp > allowableStress) {
      writeDesignStress(stress, " МПа > 160 МПа.", console);
      console.endLine();
      console.writeText("Условие прочности не выполнено. Подбираем новый двутавр.");
      console.endLine();
      console.endLine();
      writePrompt(console);

      stress = reselectProfileForSection(M, Q, catalogue, selection, Sy1);
      announceProfile(ListingForm::reselection, catalogue, selection, console);
      listProfile(ListingForm::reselection, catalogue, selection, console);
      console.endLine();
      console.endLine();
      console.endLine();
      writePrompt(console);
    }
    console.endLine();
    console.writeText("Расчетное напряжение по третьей теории прочности:");
    console.endLine();
    console.endLine();
    writeDesignStress(stress, " МПа < 160 МПа.", console);
    console.endLine();
    console.writeText("Условие прочности выполнено.");
    console.endLine();
    console.endLine();
    writePrompt(console);
  }
}

}  // namespace meldrok
