#include "checks/method_screens.h"

namespace meldrok {

void pressEnter(Console& console) {
  console.print("Жмите <ENTER>\n");
  console.pause();
}

void showReselection(const ProfileCatalogue& catalogue, const SelectionState& selection,
                     Console& console) {
  announceProfile(ListingForm::reselection, catalogue, selection, console);
  listProfile(ListingForm::reselection, selection, console);
  console.print("\n\n\n");
  pressEnter(console);
  console.clearScreen();
}

}  // namespace meldrok
