#include "checks/moment.h"

#include "checks/beam_count_search.h"

namespace meldrok {

void selectProfileByMoment(const DesignLoads& loads, const ProfileCatalogue& catalogue,
                           SelectionState& selection, Console& console) {
  console.clearScreen();
  const Real W = loads.Mmax / allowableStress;  // 10^-3 m³
  const Real requiredWy = W * 1000;             // cm³
  const Real largestWy = catalogue.row(catalogue.profileCount).Wy;
  const bool oneBeamEnough = requiredWy < largestWy;

  console.endLine();
  console.endLine();
  console.endLine();
  console.writeText("Требуемое сопротивление сечения по максимальному моменту");
  console.endLine();
  console.endLine();
  console.writeText("Wy => (");
  console.writeReal(loads.Mmax, 3, 1);
  console.writeText("*10^3/(160*10^6)=");
  console.writeReal(W, 3, 2);
  console.writeText("*10^-3 м3= ");
  console.writeReal(requiredWy, 4, 0);
  console.writeText(" см3");
  console.endLine();
  console.endLine();
  console.endLine();
  if (!oneBeamEnough) {
    console.writeText("При заданной нагрузке одного двутавра недостаточно.");
    console.endLine();
  }
  console.endLine();
  console.writeText("Для продолжения нажмите <ENTER>");
  console.endLine();
  console.pause();

  selection.beamCount = 1;
  if (oneBeamEnough) {
    // Row 1 is never taken: the index is raised before the first test.
    selection.profileIndex = 1;
    do {
      ++selection.profileIndex;
    } while (!(catalogue.row(selection.profileIndex).Wy > requiredWy));
  } else {
    selection.beamCount = trunc(requiredWy / largestWy) + 1;
    selection.profileIndex = catalogue.profileCount;
  }
  announceProfile(ListingForm::firstChoice, catalogue, selection, console);
  listProfile(ListingForm::firstChoice, catalogue, selection, console);

  const bool oneBeam = selection.beamCount == 1;
  const Real Smax = oneBeam ? loads.Mmax / selection.Wy * 1000
                            : loads.Mmax / selection.beamCount / selection.Wy * 1000;
  console.endLine();
  console.endLine();
  console.writeText("        Максимальное нормальное напряжение в точке 1");
  console.endLine();
  console.endLine();
  console.writeText("Smax=");
  console.writeReal(loads.Mmax, 4, 1);
  console.writeText("*10^3/ ");
  console.writeReal(selection.Wy, 4, 0);
  if (oneBeam) {
    console.writeText("*10^-6= ");
  } else {
    console.writeText("*10^-6/ ");
    console.writeReal(selection.beamCount, 2, 0);
    console.writeText(" = ");
  }
  console.writeReal(Smax, 4, 1);
  console.writeText(" МПа <160 МПа");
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
