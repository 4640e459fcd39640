/*
 * Runs the beam count search twice from the same entry count, once with the earlier checks and
 * once without, and compares the results. A difference means that the simpler scan met a candidate
 * which an earlier check rejects.
 */
#include "checks/reselection.h"

namespace meldrok {

Reselection reselect(Real entryCount, const std::function<Real(int row, Real beamCount)>& stress,
                     const DesignLoads& loads, const ProfileCatalogue& catalogue, bool shear,
                     int sections) {
  Reselection result;
  result.choice =
      searchBeamCount(entryCount, {stress, [&](int row, Real beamCount) {
                                     return passesChecksBefore(loads, catalogue.row(row), beamCount,
                                                               shear, sections);
                                   }});
  // The scan by the failed check alone stops no later than the full one.
  const BeamChoice plain =
      searchBeamCount(entryCount, {stress, [](int /*row*/, Real /*beamCount*/) { return true; }});
  // Either difference counts: one beam of row 12 against one of row 14, or the same row with more
  // beams. When both agree, passedOver keeps row 0, which is no catalogue row, so failed.kind has
  // to be tested before it is used.
  if (plain.row != result.choice.row || plain.beamCount != result.choice.beamCount) {
    result.passedOver = plain;
    result.failed =
        firstFailedCheckBefore(loads, catalogue.row(plain.row), plain.beamCount, shear, sections);
  }
  return result;
}

}  // namespace meldrok
