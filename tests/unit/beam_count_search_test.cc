#include "checks/beam_count_search.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <functional>
#include <random>

#include "catalogue/catalogue.h"
#include "checks/stresses.h"

namespace meldrok {
namespace {

using RowStress = std::function<Real(int row, Real beamCount)>;

// A scan that weighs its own stress alone.
CandidateTest alone(const RowStress& stress) {
  return {stress, [](int, Real) { return true; }};
}

// The re-selection exactly as the cycles run it, one beam at a time: a row
// is taken when its own stress passes and the earlier checks hold.
BeamChoice stepping(Real beamCount, const CandidateTest& test) {
  for (;;) {
    int row = 1;
    Real Sp;
    bool taken = false;
    do {
      Sp = test.stress(row, beamCount);
      taken = Sp < allowableStress && test.earlierChecksHold(row, beamCount);
      ++row;
    } while (!(taken || row == 23));
    --row;
    if (row == 22 && !taken) {
      taken = Sp <= allowableStress && test.earlierChecksHold(row, beamCount);
    }
    if (!taken) {
      beamCount = beamCount + 1;
      continue;
    }
    return {static_cast<std::int16_t>(row), beamCount};
  }
}

// The whole number just below n that a double holds.
double previousWhole(double n) {
  return n <= 9007199254740992.0 ? n - 1 : std::nextafter(n, 0.0);
}

bool cyclePasses(const RowStress& stress, double beamCount) {
  for (int row = 1; row <= 21; ++row) {
    if (stress(row, beamCount) < allowableStress) {
      return true;
    }
  }
  return stress(22, beamCount) <= allowableStress;
}

class Search : public testing::Test {
 protected:
  void SetUp() override { fillCatalogue(catalogue); }

  [[nodiscard]] RowStress shear(Real Qmax) const {
    return [this, Qmax](int row, Real n) {
      const BeamProfile& p = catalogue.row(row);
      return shearStressAtAxis(Qmax, p.Sy0, p.bz, p.Iy, n).Sp;
    };
  }

  [[nodiscard]] RowStress junction(Real M, Real Q) const {
    return [this, M, Q](int row, Real n) {
      const BeamProfile& p = catalogue.row(row);
      return junctionStressOf(M, Q, p, n).Sp;
    };
  }

  ProfileCatalogue catalogue;
};

void expectSameAsStepping(Real entry, const CandidateTest& test) {
  const BeamChoice expected = stepping(entry, test);
  const BeamChoice found = searchBeamCount(entry, test);
  EXPECT_EQ(found.row, expected.row);
  EXPECT_EQ(found.beamCount, expected.beamCount);
}

void expectSameAsStepping(Real entry, const RowStress& stress) {
  expectSameAsStepping(entry, alone(stress));
}

TEST_F(Search, AgreesWithSteppingForRandomLoads) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> load(0.0, 6000.0);
  std::uniform_int_distribution<int> entry(1, 12);
  for (int i = 0; i < 400; ++i) {
    SCOPED_TRACE(i);
    const Real n = entry(random);
    expectSameAsStepping(n, shear(load(random)));
    expectSameAsStepping(n, junction(load(random), load(random)));
  }
}

// A re-selection that must also keep the earlier checks: the shear scan the
// bending check, a section's scan the bending, the shear and the sections
// before it. Loads where bending governs the shear scan are common here.
TEST_F(Search, AgreesWithSteppingWithTheEarlierChecks) {
  std::mt19937 random(15);
  std::uniform_real_distribution<double> load(0.0, 6000.0);
  std::uniform_real_distribution<double> share(0.0, 1.0);
  std::uniform_int_distribution<int> entry(1, 4);
  for (int i = 0; i < 300; ++i) {
    SCOPED_TRACE(i);
    DesignLoads loads;
    loads.Mmax = load(random);
    loads.Qmax = load(random);
    for (int j = 1; j <= 3; ++j) {
      loads.sectionM(j) = loads.Mmax * share(random);
      loads.sectionQ(j) = loads.Qmax * share(random);
    }
    const Real n = entry(random);
    expectSameAsStepping(n, {shear(loads.Qmax), [&](int row, Real count) {
                               return passesChecksBefore(loads, catalogue.row(row), count, false,
                                                         0);
                             }});
    for (int section = 1; section <= 3; ++section) {
      expectSameAsStepping(
          n, {junction(loads.sectionM(section), loads.sectionQ(section)), [&](int row, Real count) {
                return passesChecksBefore(loads, catalogue.row(row), count, true, section - 1);
              }});
    }
  }
}

TEST_F(Search, WorkedCasesOfTheShearCheck) {
  // Qmax 100: one beam of profile 27 (row 13); Qmax 1000: three beams of row 21.
  const BeamChoice a = searchBeamCount(1, alone(shear(100)));
  EXPECT_EQ(a.row, 13);
  EXPECT_EQ(a.beamCount, 1);
  const BeamChoice b = searchBeamCount(1, alone(shear(1000)));
  EXPECT_EQ(b.row, 21);
  EXPECT_EQ(b.beamCount, 3);
  // Qmax 440: row 22 fails with one beam; two beams of row 19.
  const BeamChoice c = searchBeamCount(1, alone(shear(440)));
  EXPECT_EQ(c.row, 19);
  EXPECT_EQ(c.beamCount, 2);
}

// Stresses given per row, divided by the beam count.
RowStress table(const std::array<double, 23>& atOneBeam) {
  return [atOneBeam](int row, Real n) {
    return Real(atOneBeam.at(static_cast<std::size_t>(row - 1))) / n;
  };
}

TEST(SearchLimits, ExactlyTheLimitPassesOnlyOnRow22) {
  std::array<double, 23> stresses{};
  stresses.fill(400);
  stresses[4] = 160;  // row 5 exactly at the limit is passed over
  stresses[6] = 150;
  BeamChoice choice = searchBeamCount(1, alone(table(stresses)));
  EXPECT_EQ(choice.row, 7);
  EXPECT_EQ(choice.beamCount, 1);

  stresses.fill(400);
  stresses[21] = 160;  // row 22 at the limit is taken
  stresses[22] = 1;    // row 23 is never tried
  choice = searchBeamCount(1, alone(table(stresses)));
  EXPECT_EQ(choice.row, 22);
  EXPECT_EQ(choice.beamCount, 1);

  stresses.fill(400);
  stresses[4] = 320;  // at two beams row 5 is exactly at the limit, row 9 below it
  stresses[8] = 319;
  choice = searchBeamCount(1, alone(table(stresses)));
  EXPECT_EQ(choice.row, 9);
  EXPECT_EQ(choice.beamCount, 2);
  expectSameAsStepping(1, table(stresses));
}

// Stresses that do not fall as 1/count mislead the first guess; the result
// must still be the stepping's.
TEST(SearchLimits, StressesThatDoNotScaleStillGiveTheSteppingsCount) {
  const struct {
    const char* name;
    RowStress stress;
  } cases[] = {
      {"passes only from 1000 beams, guess far too low",
       [](int row, Real n) { return Real(n >= 1000 ? 100.0 : 400.0 + row); }},
      {"passes from 3 beams, guess far too high",
       [](int row, Real n) { return n >= 3 ? Real(100.0) : Real(1e6 + row) / n; }},
      {"row 22 at exactly the limit from 77 beams",
       [](int row, Real n) { return Real(row == 22 && n >= 77 ? 160.0 : 161.0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    expectSameAsStepping(1, c.stress);
  }
}

TEST(SearchLimits, NeverTakesFewerBeamsThanOnEntry) {
  std::array<double, 23> stresses{};
  stresses.fill(1);
  const BeamChoice choice = searchBeamCount(40, alone(table(stresses)));
  EXPECT_EQ(choice.row, 1);
  EXPECT_EQ(choice.beamCount, 40);
}

TEST_F(Search, HugeLoadsEndPromptly) {
  struct Load {
    double entry;
    RowStress stress;
  };
  // From one beam the stresses overflow before the count passes 2^53; a
  // large entry count (left by a huge moment) takes it far past that.
  const Load loads[] = {
      {1, shear(1e15)},          {1, shear(2e18)},
      {1, junction(5e17, 1e15)}, {244140625000000001.0, shear(1e30)},
      {1e30, shear(1e35)},       {1152921504606846976.0, junction(1e35, 1e35)},
  };
  const auto start = std::chrono::steady_clock::now();
  for (const Load& load : loads) {
    SCOPED_TRACE(load.entry);
    const BeamChoice choice = searchBeamCount(load.entry, alone(load.stress));
    const double n = choice.beamCount.value();
    EXPECT_EQ(n, std::floor(n));
    EXPECT_TRUE(cyclePasses(load.stress, n));
    EXPECT_FALSE(cyclePasses(load.stress, previousWhole(n)));
    if (load.entry > 1) {
      EXPECT_GT(n, load.entry);
    }
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
}

TEST_F(Search, OverflowShowsAtTheEntryCount) {
  try {
    searchBeamCount(1, alone(shear(1e30)));
    FAIL() << "no overflow";
  } catch (const RunTimeError& error) {
    EXPECT_EQ(error.code(), kFloatOverflow);
  }
}

}  // namespace
}  // namespace meldrok
