#include "checks/stresses.h"

namespace meldrok {

bool passesChecksBefore(const DesignLoads& loads, const BeamProfile& p, Real beamCount, bool shear,
                        int sections) {
  const TrialReal n = beamCount;
  if (!(maxNormalStress<TrialReal>(loads.Mmax, p.Wy, n) <= allowableStress)) {
    return false;
  }
  if (shear &&
      !(shearStressAtAxis<TrialReal>(loads.Qmax, p.Sy0, p.bz, p.Iy, n).Sp <= allowableStress)) {
    return false;
  }
  for (int j = 1; j <= sections; ++j) {
    if (!(junctionStressOf<TrialReal>(loads.sectionM(j), loads.sectionQ(j), p, n).Sp <=
          allowableStress)) {
      return false;
    }
  }
  return true;
}

}  // namespace meldrok
