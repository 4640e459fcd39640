#include "terminal/screen_rows.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

namespace meldrok {
namespace {

// Lines written one after another as a terminal pages them: the indexes of
// the lines the pager stops before (everything shown then counts as read).
std::vector<int> stops(int rows, int columns, bool cleared, const std::vector<std::size_t>& lines) {
  ScreenRows screen;
  screen.resize(rows, columns);
  if (cleared) {
    screen.clear();
  }
  std::vector<int> before;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (screen.wouldHideUnread(lines[i], true)) {
      before.push_back(static_cast<int>(i));
      screen.seen();
    }
    screen.write(lines[i], true);
  }
  return before;
}

// The title screen: five empty lines, text, and the last two lines.
const std::vector<std::size_t> kTitle = {0, 0, 0, 0,  0,  60, 0, 0, 46, 0, 52, 0, 0,
                                         0, 0, 0, 47, 41, 0,  0, 0, 0,  0, 41, 33};

struct PagingCase {
  const char* name;
  int rows;
  int columns;
  bool cleared;
  std::vector<std::size_t> lines;
  std::vector<int> stops;
};

void PrintTo(const PagingCase& c, std::ostream* out) {
  *out << c.name;
}

class Paging : public testing::TestWithParam<PagingCase> {};

TEST_P(Paging, StopsBeforeUnreadTextWouldScrollAway) {
  const PagingCase& c = GetParam();
  EXPECT_EQ(stops(c.rows, c.columns, c.cleared, c.lines), c.stops);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, Paging,
    testing::Values(
        // Empty lines scroll away unread; the first text line would go at 20 rows.
        PagingCase{"TitleAt25", 25, 80, false, kTitle, {}},
        PagingCase{"TitleAt24", 24, 80, false, kTitle, {}},
        PagingCase{"TitleAt20", 20, 80, false, kTitle, {24}},
        // After a clear the cursor starts at the top: 24 lines fit 24 rows
        // but for the line end of the last, which scrolls the first away.
        PagingCase{"ClearedFits", 24, 80, true, std::vector<std::size_t>(23, 5), {}},
        PagingCase{"ClearedOneTooMany", 24, 80, true, std::vector<std::size_t>(24, 5), {23}},
        PagingCase{"TwoPages", 5, 80, true, std::vector<std::size_t>(10, 5), {4, 8}},
        // A line wider than the window takes several rows; a line of exactly
        // the width takes one.
        PagingCase{"WrappedLine", 5, 80, true, {5, 5, 5, 100}, {3}},
        PagingCase{"FullWidthLine", 5, 80, true, {5, 5, 5, 80}, {}},
        PagingCase{"UnknownSize", 0, 0, true, std::vector<std::size_t>(100, 5), {}}),
    [](const testing::TestParamInfo<PagingCase>& info) { return std::string(info.param.name); });

TEST(ScreenRows, WhatWasSeenMayScrollAway) {
  ScreenRows screen;
  screen.resize(5, 80);
  screen.clear();
  for (int i = 0; i < 4; ++i) {
    screen.write(5, true);
  }
  EXPECT_TRUE(screen.wouldHideUnread(5, true));
  screen.seen();  // a key was read
  EXPECT_FALSE(screen.wouldHideUnread(5, true));
}

TEST(ScreenRows, ColumnFollowsWrapping) {
  ScreenRows screen;
  screen.resize(24, 80);
  screen.clear();
  screen.write(45, false);
  EXPECT_EQ(screen.column(), 45);
  screen.write(35, false);
  EXPECT_EQ(screen.column(), 80);  // the row is full; the next character wraps
  screen.write(1, false);
  EXPECT_EQ(screen.column(), 1);
  screen.lineEntered(1);
  EXPECT_EQ(screen.column(), 0);
}

}  // namespace
}  // namespace meldrok
