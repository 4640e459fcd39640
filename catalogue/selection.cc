/*
 * Copies one catalogue row into the current choice and prints that choice as a heading and a list
 * of parameters. takeProfile has to run first: the heading looks the profile number up again
 * through profileIndex, while the list prints the copied values, so the two agree only while both
 * come from the same row. With profileIndex still at 0 the lookup throws.
 */
#include "catalogue/selection.h"

namespace meldrok {

void takeProfile(SelectionState& selection, const ProfileCatalogue& catalogue, std::int16_t row,
                 Real beamCount) {
  // Looked up before the first assignment, so a row outside 1..23 throws from at() and leaves the
  // selection unchanged.
  const BeamProfile& profile = catalogue.row(row);
  selection.profileIndex = row;
  selection.beamCount = beamCount;
  selection.h = profile.h;
  selection.b = profile.b;
  selection.Wy = profile.Wy;
  selection.Iy = profile.Iy;
  selection.Sy0 = profile.Sy0;
  selection.bz = profile.bz;
  selection.t = profile.t;
}

void writeDesignation(const ProfileCatalogue& catalogue, const SelectionState& selection,
                      DesignationWidth width, Console& console) {
  const BeamProfile& profile = catalogue.row(selection.profileIndex);
  if (width == DesignationWidth::two) {
    console.print("{2.0}", profile.number);
  } else {
    console.print("{3.0}", profile.number);
  }
  // Printing without decimals drops the .4, so 20.4 comes out as 20 and the letter alone tells it
  // from a plain 20.
  if (isVariantA(profile)) {
    console.print("a");
  }
}

void announceProfile(ListingForm form, const ProfileCatalogue& catalogue,
                     const SelectionState& selection, Console& console) {
  const bool oneBeam = selection.beamCount == 1;
  if (form == ListingForm::firstChoice && oneBeam) {
    console.print("\n            Подобран двутавр N=");
    writeDesignation(catalogue, selection, DesignationWidth::two, console);
  } else {
    if (form == ListingForm::firstChoice) {
      console.print("Выбираем {2.0} двутавра  N=", selection.beamCount);
    } else if (oneBeam) {
      console.print("Выбираем двутавр N");
    } else {
      console.print("Выбираем {2.0} двутавра N", selection.beamCount);
    }
    writeDesignation(catalogue, selection, DesignationWidth::three, console);
  }
  console.print("  с параметрами:\n");
}

void listProfile(ListingForm form, const SelectionState& selection, Console& console) {
  if (form == ListingForm::reselection) {
    console.print("\n\n");
  } else {
    console.print("\n");
  }
  // The arguments follow the placeholders, with Wy and Iy ahead of b, not the order of the fields
  // in SelectionState; a line moved here needs its argument moved too.
  console.print(
      "Высота двутавра, см: h= {2.1}\n\n"
      "Момент сопротивления, см3: Wy= {4.1}\n\n"
      "Момент инерции, см4:  Iy= {5.1}\n\n"
      "Ширина полки, см:  b= {2.1}\n\n"
      "Толщина стенки, мм: bz= {3.1}\n\n"
      "Статический момент полусечения, см3:  Sy0= {5.1}\n\n"
      "Средняя толщина полки, мм:  t={4.1}\n",
      selection.h, selection.Wy, selection.Iy, selection.b, selection.bz, selection.Sy0,
      selection.t);
}

}  // namespace meldrok
