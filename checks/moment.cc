#include "checks/moment.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "checks/method_screens.h"
#include "checks/stresses.h"

namespace meldrok {

void selectProfileByMoment(const DesignLoads& loads, const ProfileCatalogue& catalogue,
                           SelectionState& selection, CalculationLog& log, Console& console) {
  console.clearScreen();
  const Real W = loads.Mmax / allowableStress;  // 10^-3 m³
  const Real requiredWy = W * 1000;             // cm³
  const Real largestWy = catalogue.row(catalogue.profileCount).Wy;
  const bool oneBeamEnough = requiredWy < largestWy;
  log.recordRequiredModulus(requiredWy);
  console.print(
      "\n\n\nТребуемое сопротивление сечения по максимальному моменту\n\n"
      "Wy => ({3.1}*10^3/(160*10^6)={3.2}*10^-3 м3= {4.0} см3\n\n\n",
      loads.Mmax, W, requiredWy);
  if (!oneBeamEnough) {
    console.print("При заданной нагрузке одного двутавра недостаточно.\n");
  }
  console.print("\nДля продолжения нажмите <ENTER>\n");
  console.pause();

  if (oneBeamEnough) {
    // Row 1 is never taken: the index is raised before the first test.
    std::int16_t row = 1;
    do {
      ++row;
    } while (!(catalogue.row(row).Wy > requiredWy));
    takeProfile(selection, catalogue, row, 1);
  } else {
    // Past 2^53 beams one more can be lost in rounding: the count steps on
    // through the doubles until the stress the screen shows is below the
    // limit, as one beam more always brings it there.
    Real beamCount = trunc(requiredWy / largestWy) + 1;
    while (!(maxNormalStress(loads.Mmax, largestWy, beamCount) < allowableStress)) {
      beamCount = std::nextafter(beamCount.value(), std::numeric_limits<double>::infinity());
    }
    takeProfile(selection, catalogue, catalogue.profileCount, beamCount);
  }
  log.recordAnnouncement(selection.profileIndex, selection.beamCount);
  announceProfile(ListingForm::firstChoice, catalogue, selection, console);
  listProfile(ListingForm::firstChoice, selection, console);

  const Real Smax = maxNormalStress(loads.Mmax, selection.Wy, selection.beamCount);
  log.recordBending(Smax);
  console.print("\n\n        Максимальное нормальное напряжение в точке 1\n\n");
  if (selection.beamCount == 1) {
    console.print("Smax={4.1}*10^3/ {4.0}*10^-6= {4.1} МПа <160 МПа\n", loads.Mmax, selection.Wy,
                  Smax);
  } else {
    console.print("Smax={4.1}*10^3/ {4.0}*10^-6/ {2.0} = {4.1} МПа <160 МПа\n", loads.Mmax,
                  selection.Wy, selection.beamCount, Smax);
  }
  console.print("\nУсловие прочности выполнено.\n\n");
  pressEnter(console);
}

}  // namespace meldrok
