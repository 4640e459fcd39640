/*
 * Prints the screen that follows a re-selection and the pause that ends it. When an earlier check
 * ruled a candidate out, showReselection first explains that candidate, then announces and lists
 * the profile actually chosen, waits for the user and clears the screen. The candidate is rebuilt
 * in a selection of its own, so the current choice is only read.
 */
#include "checks/method_screens.h"

#include <cmath>

namespace meldrok {

void pressEnter(Console& console) {
  console.print("Жмите <ENTER>\n");
  console.pause();
}

namespace {

// Three lines: the candidate passed over, the stress line of the check it
// fails in the form of that check's screen, an empty line.
void printPassedOver(const DesignLoads& loads, const ProfileCatalogue& catalogue,
                     const Reselection& reselection, Console& console) {
  const FailedCheck& failed = reselection.failed;
  const double shown[] = {failed.Smax.value(), failed.t2.value(), failed.S3.value(),
                          failed.t3.value(), failed.Sp.value()};
  // All five values are tested, whichever check failed, and before the first print: a single NaN
  // drops the whole explanation instead of leaving it half written.
  for (const double value : shown) {
    if (std::isnan(value)) {
      return;  // a value past the range: there is no number to show
    }
  }
  // A local selection, because writeDesignation takes its row from one and the bending line needs
  // the candidate's own Wy.
  SelectionState candidate;
  takeProfile(candidate, catalogue, reselection.passedOver.row, reselection.passedOver.beamCount);
  const bool oneBeam = candidate.beamCount == 1;
  if (oneBeam) {
    console.print("Для двутавра N");
  } else {
    console.print("Для {2.0} двутавров N", candidate.beamCount);
  }
  writeDesignation(catalogue, candidate, DesignationWidth::three, console);
  console.print(" не выполнено условие прочности ");
  switch (failed.kind) {
    case FailedCheck::Kind::bending:
      console.print("в точке 1:\n");
      // With Mmax 340 kN·m and Wy 1000 cm3, one beam gives 340*10^3/(1000*10^-6) Pa = 340 MPa; two
      // beams halve it to 170, still over the limit.
      if (oneBeam) {
        console.print("Smax={4.1}*10^3/ {4.0}*10^-6= {4.1} МПа\n", loads.Mmax, candidate.Wy,
                      Real(failed.Smax.value()));
      } else {
        console.print("Smax={4.1}*10^3/ {4.0}*10^-6/ {2.0} = {4.1} МПа\n", loads.Mmax, candidate.Wy,
                      candidate.beamCount, Real(failed.Smax.value()));
      }
      break;
    case FailedCheck::Kind::shear:
      // Without normal stress the root is twice t2, so a t2 of 85 gives 170 MPa.
      console.print("в точке 2:\nSp=Корень(4*{4.1}^2 )= {4.1} МПа\n", Real(failed.t2.value()),
                    Real(failed.Sp.value()));
      break;
    case FailedCheck::Kind::section:
      console.print("в точке 3 сечения{2}:\nSp=Корень({4.1}^2 + 4 *{4.1}^2 )= {4.1} МПа\n",
                    failed.section, Real(failed.S3.value()), Real(failed.t3.value()),
                    Real(failed.Sp.value()));
      break;
    case FailedCheck::Kind::none:
      break;
  }
  console.print("\n");
}

}  // namespace

void showReselection(const DesignLoads& loads, const ProfileCatalogue& catalogue,
                     const SelectionState& selection, const Reselection& reselection,
                     Console& console) {
  if (reselection.failed.kind != FailedCheck::Kind::none) {
    printPassedOver(loads, catalogue, reselection, console);
  }
  announceProfile(ListingForm::reselection, catalogue, selection, console);
  listProfile(ListingForm::reselection, selection, console);
  console.print("\n\n\n");
  // The pause has to precede the clearing, or the listing would vanish before it could be read.
  pressEnter(console);
  console.clearScreen();
}

}  // namespace meldrok
