// The pager with the program's own screens: a keyboard and a window of a
// given size stand in for a terminal, the answers typed one line at a time
// as a person types them after looking at the screen, or all ahead.
#include "terminal/pager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "app/program.h"
#include "terminal/terminal.h"

namespace meldrok {
namespace {

class WindowAndKeyboard final : public TerminalPort {
 public:
  // `chunk`: the bytes a read gives at the most; 0 for a line at a time.
  WindowAndKeyboard(std::string keys, int rows, bool typedAhead, std::size_t chunk = 0)
      : keys_(std::move(keys)), rows_(rows), typedAhead_(typedAhead), chunk_(chunk) {}

  [[nodiscard]] Traits traits() const override {
    return {.liveKeyboard = true, .screenIsTerminal = true, .pages = true, .cursorKeys = true};
  }

  int stops = 0;
  std::string screen;

 private:
  void write(std::string_view bytes) override { screen += bytes; }
  void writeError(std::string_view /*bytes*/) override {}
  // A line at a time, when nothing more is on its way; one key for the pager.
  int readKeys(std::string& keys, int waitMs) override {
    if (pagerWaits_) {
      pagerWaits_ = false;
      keys += ' ';
      return 1;
    }
    if (waitMs >= 0 && !typedAhead_) {
      return kNoKey;
    }
    if (next_ == keys_.size()) {
      return kEndOfInput;
    }
    const std::size_t end = chunk_ > 0 ? std::min(next_ + chunk_, keys_.size())
                                       : std::min(keys_.find('\n', next_), keys_.size() - 1) + 1;
    keys.append(keys_, next_, end - next_);
    const auto got = static_cast<int>(end - next_);
    next_ = end;
    return got;
  }
  bool keysWaiting() override { return typedAhead_ && next_ < keys_.size(); }
  [[nodiscard]] WindowSize windowSize() const override { return {rows_, 80}; }
  void pagerRow(bool show) override {
    if (show) {
      ++stops;
      pagerWaits_ = true;
    }
  }
  bool clear(std::string& pending) override {
    pending += "\x1b[H\x1b[2J";
    return true;
  }

  std::string keys_;
  std::size_t next_ = 0;
  int rows_;
  bool typedAhead_;
  std::size_t chunk_;
  bool pagerWaits_ = false;
};

struct Outcome {
  int stops = 0;
  int status = 0;
  DesignLoads loads;
  std::string screen;  // what the window got
};

// A whole run in a window of `rows`; `chunk`: the bytes a read gives at the
// most, 0 for a line at a time.
Outcome calculate(const std::string& keys, int rows, bool typedAhead = false,
                  std::size_t chunk = 0) {
  auto port = std::make_unique<WindowAndKeyboard>(keys, rows, typedAhead, chunk);
  WindowAndKeyboard& window = *port;
  Terminal terminal(std::move(port));
  Console console(terminal);
  Outcome run;
  ProfileCatalogue catalogue;
  SelectionState selection;
  CalculationLog log;
  run.status = runReported(console, [&] {
                 runProgram(run.loads, catalogue, selection, log, console);
               }).status;
  terminal.finish(run.status);
  run.stops = window.stops;
  run.screen = window.screen;
  return run;
}

std::string answersOf(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A whole session in one read (a paste, the web page's 4 KiB reads) shows as
// the same keys typed one by one: the pager's held line ends go out before
// the echo of a key from the buffer, never after it.
TEST(Pager, KeysReadAtOnceShowAsKeysReadOneByOne) {
  const std::string session =
      "\n3\n200\n300\n2\n60\n100\n250\n1\n200\n300\n" + std::string(12, '\n');
  for (const int rows : {25, 15}) {
    EXPECT_EQ(calculate(session, rows, true, session.size()).screen,
              calculate(session, rows, true, 1).screen)
        << rows;
  }
}

// Every screen of the transcripts' sessions (the three methods, ten
// sections, re-selections, repeat offers) fits a window of 25 rows. Loads at
// the edge of the range are left out: their numbers of 36 digits make lines
// wider than the window.
TEST(Pager, NoScreenOfTheProgramStopsIn25Rows) {
  for (const auto& entry : std::filesystem::directory_iterator(MELDROK_CASES)) {
    if (entry.path().extension() == ".in" && entry.path().stem() != "method3-edge-loads") {
      SCOPED_TRACE(entry.path().filename().string());
      EXPECT_EQ(calculate(answersOf(entry.path()), 25).stops, 0);
    }
  }
}

TEST(Pager, TheResultOfMethod1StopsOnceIn24Rows) {
  EXPECT_EQ(calculate("\n1\n100\n\n\n\n", 24).stops, 1);
}

// Answers typed ahead are for the prompts: the pager takes none of them.
TEST(Pager, AnswersTypedAheadAreNotTakenByThePager) {
  const std::string keys = "\n3\n200\n300\n2\n60\n100\n200\n300\n" + std::string(12, '\n');
  for (const int rows : {24, 15, 8}) {
    SCOPED_TRACE(rows);
    const Outcome typed = calculate(keys, rows, true);
    EXPECT_EQ(typed.stops, 0);
    EXPECT_EQ(typed.status, 0);
    EXPECT_EQ(typed.loads.method, 3);
    EXPECT_EQ(typed.loads.sectionQ(2), 300);
    EXPECT_GT(calculate(keys, rows).stops, 0);
  }
}

}  // namespace
}  // namespace meldrok
