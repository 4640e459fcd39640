// Whatever the loads, the profile a calculation ends on passes every check
// of its method, worked out with the checks' own formulas.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "app/program.h"
#include "checks/stresses.h"
#include "tests/support/scripted_terminal.h"

namespace meldrok {
namespace {

std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", value);
  return text;
}

struct Session {
  DesignLoads loads;
  ProfileCatalogue catalogue;
  SelectionState selection;
};

// The loads typed as answers, every pause answered.
void calculate(int method, double Mmax, double Qmax,
               const std::vector<std::pair<double, double>>& sections, Session& session) {
  // Appended piece by piece: g++ 12 warns wrongly on "literal" + string.
  std::string keys = "\n";
  const auto answer = [&keys](const std::string& text) {
    keys += text;
    keys += '\n';
  };
  answer(std::to_string(method));
  answer(number(Mmax));
  if (method >= 2) {
    answer(number(Qmax));
  }
  if (method == 3) {
    answer(std::to_string(sections.size()));
    for (const auto& [M, Q] : sections) {
      answer(number(M));
      answer(number(Q));
    }
  }
  keys += std::string(60, '\n');
  ScriptedTerminal terminal(keys);
  Console console(terminal);
  CalculationLog log;
  runProgram(session.loads, session.catalogue, session.selection, log, console);
}

void expectEveryCheckPasses(const Session& s) {
  const SelectionState& c = s.selection;
  const DesignLoads& loads = s.loads;
  EXPECT_LE(maxNormalStress(loads.Mmax, c.Wy, c.beamCount), allowableStress) << "bending";
  if (loads.method >= 2) {
    EXPECT_LE(shearStressAtAxis(loads.Qmax, c.Sy0, c.bz, c.Iy, c.beamCount).Sp, allowableStress)
        << "shear";
  }
  if (loads.method == 3) {
    const BeamProfile& p = s.catalogue.row(c.profileIndex);
    for (int i = 1; i <= loads.sectionCount; ++i) {
      EXPECT_LE(junctionStressOf(loads.sectionM(i), loads.sectionQ(i), p, c.beamCount).Sp,
                allowableStress)
          << "section " << i;
    }
  }
}

TEST(FinalChoice, PassesEveryCheckOfItsMethod) {
  std::mt19937 random(2016);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::uniform_int_distribution<int> beams(1, 8);
  std::uniform_int_distribution<int> count(1, 10);
  for (int run = 0; run < 3000; ++run) {
    // Half of them where k beams of profile 60 barely carry the moment and
    // the shear is about as hard: there a check that fails is tempted by a
    // smaller profile with more beams. The rest anywhere.
    const int k = beams(random);
    const bool edge = run % 2 == 0;
    const double Mmax = edge ? k * 409.6 * (0.8 + 0.2 * unit(random)) : 5000 * unit(random);
    const double Qmax = edge ? k * 494 * (0.5 + 0.8 * unit(random)) : 6000 * unit(random);
    std::vector<std::pair<double, double>> sections(static_cast<std::size_t>(count(random)));
    for (auto& [M, Q] : sections) {
      M = Mmax * unit(random);
      Q = Qmax * unit(random);
    }
    for (const int method : {2, 3}) {
      SCOPED_TRACE(testing::Message()
                   << run << ": method " << method << ", Mmax " << Mmax << ", Qmax " << Qmax);
      Session session;
      calculate(method, Mmax, Qmax, sections, session);
      ASSERT_EQ(session.loads.continueFlag, 1);
      expectEveryCheckPasses(session);
    }
  }
}

}  // namespace
}  // namespace meldrok
