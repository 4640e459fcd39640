/*
 * Checks the catalogue that fillCatalogue builds: the values at its two ends, the order of its
 * rows and the designation written for each row. The fixture fills a catalogue before each test,
 * and rows are counted from 1. Designations are read back from the transcript of a scripted
 * terminal.
 */
#include "catalogue/catalogue.h"

#include <gtest/gtest.h>

#include <string>

#include "catalogue/selection.h"
#include "tests/support/scripted_terminal.h"

namespace meldrok {
namespace {

class Catalogue : public testing::Test {
 protected:
  void SetUp() override { fillCatalogue(catalogue); }
  ProfileCatalogue catalogue;
};

TEST_F(Catalogue, HoldsTheFirstAndLastRows) {
  EXPECT_EQ(catalogue.profileCount, 23);
  EXPECT_EQ(catalogue.row(1).number, 10);
  EXPECT_EQ(catalogue.row(1).Wy, 39.7);
  EXPECT_EQ(catalogue.row(1).Sy0, 23);
  EXPECT_EQ(catalogue.row(1).t, 7.2);
  EXPECT_EQ(catalogue.row(23).number, 60);
  EXPECT_EQ(catalogue.row(23).Wy, 2560);
  EXPECT_EQ(catalogue.row(23).Iy, 76806);
  EXPECT_EQ(catalogue.row(23).area, 138);
  EXPECT_EQ(catalogue.row(23).Iz, 1725);
}

// Each row is compared with the one before, so the loop starts at 2. Height, bz and t may repeat
// between neighbours, the other columns must rise. Rows 5 and 6, written as 18 and 18a, therefore
// need different values in number.
TEST_F(Catalogue, GrowsRowByRow) {
  for (int r = 2; r <= catalogue.profileCount; ++r) {
    const BeamProfile& before = catalogue.row(r - 1);
    const BeamProfile& row = catalogue.row(r);
    EXPECT_GT(row.number, before.number) << "row " << r;
    EXPECT_GT(row.area, before.area) << "row " << r;
    EXPECT_GT(row.Wy, before.Wy) << "row " << r;
    EXPECT_GT(row.Iy, before.Iy) << "row " << r;
    EXPECT_GT(row.Sy0, before.Sy0) << "row " << r;
    EXPECT_GE(row.h, before.h) << "row " << r;
    EXPECT_GE(row.bz, before.bz) << "row " << r;
    EXPECT_GE(row.t, before.t) << "row " << r;
  }
  // The flange width is not monotone.
  EXPECT_LT(catalogue.row(11).b, catalogue.row(10).b);
  // Rows 16 and 17 are 30a and 33: the plain profile after an "a" one has the narrower flange.
  EXPECT_LT(catalogue.row(17).b, catalogue.row(16).b);
}

TEST_F(Catalogue, NamesEveryRow) {
  const char* names[] = {"10", "12",  "14", "16",  "18", "18a", "20", "20a",
                         "22", "22a", "24", "24a", "27", "27a", "30", "30a",
                         "33", "36",  "40", "45",  "50", "55",  "60"};
  for (int r = 1; r <= catalogue.profileCount; ++r) {
    // A new terminal for each row keeps the transcript to one designation, which must match
    // exactly, with no padding around it.
    ScriptedTerminal terminal("");
    Console console(terminal);
    SelectionState selection;
    selection.profileIndex = static_cast<std::int16_t>(r);
    writeDesignation(catalogue, selection, DesignationWidth::two, console);
    EXPECT_EQ(terminal.transcript(), names[r - 1]) << "row " << r;
  }
}

}  // namespace
}  // namespace meldrok
