#pragma once

#include <cstddef>
#include <ctime>
#include <string>
#include <vector>

#include "base/run_time_error.h"
#include "catalogue/catalogue.h"
#include "checks/calculation_log.h"
#include "checks/design_loads.h"

namespace meldrok {

// The fields of the page's title block, UTF-8; an empty one is left as a
// line to fill in by hand.
struct TitleBlock {
  std::string object;
  std::string author;
  std::string checker;
};

// One line of a screen: its text and, where a line was read at its end,
// the answer typed; `repeats` empty answers more, each a line of its own.
struct ScreenLine {
  std::string text;
  std::string answer;
  bool answered = false;
  std::size_t repeats = 0;
};
using Screen = std::vector<ScreenLine>;

// The screens' lines a page shows at the most: a session that never ends
// its dialogue (a loop of rejected answers, endless empty lines) costs no
// more.
inline constexpr std::size_t kMostScreenLines = 2000;

// Everything the page is made of.
struct PageContent {
  TitleBlock title;
  std::time_t started = 0;
  const DesignLoads* loads = nullptr;
  const ProfileCatalogue* catalogue = nullptr;
  const CalculationLog* log = nullptr;
  const RunEnding* ending = nullptr;
  std::vector<Screen> screens;  // of the calculation: neither the title nor the closing screen
  std::size_t leftOut = 0;      // screen lines past those kept
};

// The calculation as a document to file: one self-contained page, HTML5 and
// well-formed XML, with no script and nothing from elsewhere. In order: the
// title block; the result, each check of the method with its formula and
// numbers; the design basis; the loads; a figure of every profile
// announced; the protocol of the screens as the run showed them; the
// signature lines. It reads on a phone and prints on A4.
std::string calculationPage(const PageContent& content);

}  // namespace meldrok
