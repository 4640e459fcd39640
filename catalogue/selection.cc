#include "catalogue/selection.h"

namespace meldrok {

void writeDesignation(const ProfileCatalogue& catalogue, const SelectionState& selection, int width,
                      Console& console) {
  const Real number = catalogue.row(selection.profileIndex).number;
  console.writeReal(number, width, 0);
  if (number != trunc(number)) {
    console.writeChar('a');
  }
}

void announceProfile(ListingForm form, const ProfileCatalogue& catalogue,
                     const SelectionState& selection, Console& console) {
  const bool oneBeam = selection.beamCount == 1;
  if (form == ListingForm::firstChoice) {
    if (oneBeam) {
      console.endLine();
      console.writeText("            Подобран двутавр N=");
      writeDesignation(catalogue, selection, 2, console);
    } else {
      console.writeText("Выбираем ");
      console.writeReal(selection.beamCount, 2, 0);
      console.writeText(" двутавра ");
      console.writeText(" N=");
      writeDesignation(catalogue, selection, 3, console);
    }
  } else {
    if (oneBeam) {
      console.writeText("Выбираем двутавр N");
    } else {
      console.writeText("Выбираем ");
      console.writeReal(selection.beamCount, 2, 0);
      console.writeText(" двутавра N");
    }
    writeDesignation(catalogue, selection, 3, console);
  }
  console.writeText("  с параметрами:");
  console.endLine();
}

void listProfile(ListingForm form, const ProfileCatalogue& catalogue, SelectionState& selection,
                 Console& console) {
  const BeamProfile& row = catalogue.row(selection.profileIndex);
  selection.h = row.h;
  selection.b = row.b;
  selection.Wy = row.Wy;
  selection.Iy = row.Iy;
  selection.bz = row.bz;
  selection.t = row.t;
  selection.Sy0 = row.Sy0;

  console.endLine();
  if (form == ListingForm::reselection) {
    console.endLine();
  }
  const auto line = [&console](const char* label, Real value, int width, bool last = false) {
    console.writeText(label);
    console.writeReal(value, width, 1);
    console.endLine();
    if (!last) {
      console.endLine();
    }
  };
  line("Высота двутавра, см: h= ", selection.h, 2);
  line("Момент сопротивления, см3: Wy= ", selection.Wy, 4);
  line("Момент инерции, см4:  Iy= ", selection.Iy, 5);
  line("Ширина полки, см:  b= ", selection.b, 2);
  line("Толщина стенки, мм: bz= ", selection.bz, 3);
  line("Статический момент полусечения, см3:  Sy0= ", selection.Sy0, 5);
  line("Средняя толщина полки, мм:  t=", selection.t, 4, true);
}

}  // namespace meldrok
