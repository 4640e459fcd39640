/*
 * Checks the text printed for a chosen beam profile and the copying of a catalogue row into the
 * selection. The printing tests write through a Console to a ScriptedTerminal and compare the
 * whole transcript, so each space and line end counts. The announcement cases set the row index
 * and beam count by hand, while the listing tests go through takeProfile first.
 */
#include "catalogue/selection.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>

#include "tests/support/scripted_terminal.h"

namespace meldrok {
namespace {

struct AnnouncementCase {
  const char* name;
  ListingForm form;
  int row;
  double beams;
  std::string text;
};

// GoogleTest finds this by argument-dependent lookup and shows the case name in messages instead
// of raw bytes, so it must stay in the namespace of the struct.
void PrintTo(const AnnouncementCase& c, std::ostream* out) {
  *out << c.name;
}

class Announcement : public testing::TestWithParam<AnnouncementCase> {};

TEST_P(Announcement, WritesTheLine) {
  const AnnouncementCase& c = GetParam();
  ProfileCatalogue catalogue;
  fillCatalogue(catalogue);
  SelectionState selection;
  // Only the index and count are set, so the profile label in the expected text has to come from
  // the catalogue.
  selection.profileIndex = static_cast<std::int16_t>(c.row);
  selection.beamCount = c.beams;
  ScriptedTerminal terminal("");
  Console console(terminal);
  announceProfile(c.form, catalogue, selection, console);
  EXPECT_EQ(terminal.transcript(), c.text);
}

// One beam prints no count. Larger counts sit in two places after a space: 3 gives two spaces and
// the digit, while 123 overflows and pushes the rest right.
INSTANTIATE_TEST_SUITE_P(
    Forms, Announcement,
    testing::Values(AnnouncementCase{"FirstOneBeamRow6", ListingForm::firstChoice, 6, 1,
                                     "\n            Подобран двутавр N=18a  с параметрами:\n"},
                    AnnouncementCase{"FirstOneBeamRow2", ListingForm::firstChoice, 2, 1,
                                     "\n            Подобран двутавр N=12  с параметрами:\n"},
                    AnnouncementCase{"FirstThreeBeamsRow23", ListingForm::firstChoice, 23, 3,
                                     "Выбираем  3 двутавра  N= 60  с параметрами:\n"},
                    AnnouncementCase{"ReselectionOneBeamRow8", ListingForm::reselection, 8, 1,
                                     "Выбираем двутавр N 20a  с параметрами:\n"},
                    AnnouncementCase{"ReselectionTwoBeamsRow22", ListingForm::reselection, 22, 2,
                                     "Выбираем  2 двутавра N 55  с параметрами:\n"},
                    AnnouncementCase{"ReselectionManyBeamsRow1", ListingForm::reselection, 1, 123,
                                     "Выбираем 123 двутавра N 10  с параметрами:\n"}),
    [](const testing::TestParamInfo<AnnouncementCase>& info) {
      // GoogleTest needs these names unique and made of letters, digits or underscores.
      return std::string(info.param.name);
    });

class Listing : public testing::Test {
 protected:
  void SetUp() override { fillCatalogue(catalogue); }

  std::string list(ListingForm form, int row) {
    // The row must be taken first, because listProfile gets no catalogue and can only print what
    // the selection holds.
    takeProfile(selection, catalogue, static_cast<std::int16_t>(row), 1);
    ScriptedTerminal terminal("");
    Console console(terminal);
    listProfile(form, selection, console);
    return terminal.transcript();
  }

  ProfileCatalogue catalogue;
  SelectionState selection;
};

TEST_F(Listing, Row1FirstChoice) {
  EXPECT_EQ(list(ListingForm::firstChoice, 1),
            "\n"
            "Высота двутавра, см: h= 10.0\n\n"
            "Момент сопротивления, см3: Wy= 39.7\n\n"
            "Момент инерции, см4:  Iy= 198.0\n\n"
            "Ширина полки, см:  b= 5.5\n\n"
            "Толщина стенки, мм: bz= 4.5\n\n"
            "Статический момент полусечения, см3:  Sy0=  23.0\n\n"
            "Средняя толщина полки, мм:  t= 7.2\n");
}

// The last value has four places, so 17.8 follows the equals sign directly where 7.2 in row 1 gets
// a space.
TEST_F(Listing, Row23ReselectionHasTwoEmptyLinesFirst) {
  EXPECT_EQ(list(ListingForm::reselection, 23),
            "\n\n"
            "Высота двутавра, см: h= 60.0\n\n"
            "Момент сопротивления, см3: Wy= 2560.0\n\n"
            "Момент инерции, см4:  Iy= 76806.0\n\n"
            "Ширина полки, см:  b= 19.0\n\n"
            "Толщина стенки, мм: bz= 12.0\n\n"
            "Статический момент полусечения, см3:  Sy0= 1491.0\n\n"
            "Средняя толщина полки, мм:  t=17.8\n");
}

TEST_F(Listing, TakingARowCopiesItIntoTheState) {
  // Preset values show that the call overwrites what an earlier selection left behind.
  selection.Wy = 1;
  selection.t = 1;
  takeProfile(selection, catalogue, 6, 2);
  EXPECT_EQ(selection.profileIndex, 6);
  EXPECT_EQ(selection.beamCount, 2);
  const BeamProfile& row = catalogue.row(6);
  EXPECT_EQ(selection.h, row.h);
  EXPECT_EQ(selection.b, row.b);
  EXPECT_EQ(selection.Wy, row.Wy);
  EXPECT_EQ(selection.Iy, row.Iy);
  EXPECT_EQ(selection.Sy0, row.Sy0);
  EXPECT_EQ(selection.bz, row.bz);
  EXPECT_EQ(selection.t, row.t);
}

}  // namespace
}  // namespace meldrok
