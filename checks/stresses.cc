/*
 * Runs the checks in order on a trial row and stops at the first one failed, leaving that check's
 * values in the result for the caller.
 */
#include "checks/stresses.h"

namespace meldrok {

FailedCheck firstFailedCheckBefore(const DesignLoads& loads, const BeamProfile& p, Real beamCount,
                                   bool shear, int sections) {
  const TrialReal n = beamCount;
  FailedCheck failed;
  failed.Smax = maxNormalStress<TrialReal>(loads.Mmax, p.Wy, n);
  // Negated so that NaN fails too: zero beams make Smax NaN, NaN < limit is false, and bending is
  // reported.
  if (!(failed.Smax < allowableStress)) {
    failed.kind = FailedCheck::Kind::bending;
    return failed;
  }
  if (shear) {
    const ShearStress<TrialReal> axis =
        shearStressAtAxis<TrialReal>(loads.Qmax, p.Sy0, p.bz, p.Iy, n);
    // A stress equal to the limit passes here, unlike in bending.
    if (!(axis.Sp <= allowableStress)) {
      failed.kind = FailedCheck::Kind::shear;
      failed.t2 = axis.t2;
      failed.Sp = axis.Sp;
      return failed;
    }
  }
  for (int j = 1; j <= sections; ++j) {
    const JunctionStress<TrialReal> junction =
        junctionStressOf<TrialReal>(loads.sectionM(j), loads.sectionQ(j), p, n);
    if (!(junction.Sp <= allowableStress)) {
      failed.kind = FailedCheck::Kind::section;
      failed.section = j;
      failed.S3 = junction.S3;
      failed.t3 = junction.t3;
      failed.Sp = junction.Sp;
      return failed;
    }
  }
  return failed;
}

}  // namespace meldrok
