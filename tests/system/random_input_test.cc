// Random keyboard input into the built program: every run must end promptly
// with a status the program can give, and report nothing but its own errors.
#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <set>
#include <string>

#include "tests/support/process.h"

namespace meldrok::test {
namespace {

std::string randomKeys(std::mt19937& random) {
  // Mostly what answers are made of, so runs get deep into the methods.
  static const std::string common = "0123456789012345678901234567890    \n\n\n\n\r.-+eE$a,";
  std::uniform_int_distribution<int> length(0, 300);
  std::uniform_int_distribution<int> pick(0, static_cast<int>(common.size()) - 1);
  std::uniform_int_distribution<int> anyByte(0, 255);
  std::uniform_int_distribution<int> percent(0, 99);
  std::string keys;
  const int n = length(random);
  for (int i = 0; i < n; ++i) {
    keys += percent(random) < 90 ? common[static_cast<std::size_t>(pick(random))]
                                 : static_cast<char>(anyByte(random));
  }
  return keys;
}

TEST(RandomInput, EveryRunEndsWithAnAllowedStatus) {
  std::mt19937 random(20261222);
  const std::set<int> allowed = {0, 106, 200, 205, 207};
  const std::regex report("Runtime error ([0-9]{3}) at [0-9A-F]{4}:[0-9A-F]{4}\\.\n");
  for (int run = 0; run < 300; ++run) {
    const std::string keys = randomKeys(random);
    const ProcessResult result =
        runProcess(MELDROK_BINARY, keys, {"LC_ALL=C.UTF-8"}, std::chrono::seconds(1));
    ASSERT_FALSE(result.timedOut) << "run " << run;
    ASSERT_TRUE(allowed.count(result.status) == 1) << "run " << run << " status " << result.status;
    if (result.status == 0) {
      ASSERT_EQ(result.err, "") << "run " << run;
    } else {
      std::smatch match;
      ASSERT_TRUE(std::regex_match(result.err, match, report))
          << "run " << run << ": " << result.err;
      ASSERT_EQ(std::stoi(match[1]), result.status) << "run " << run;
    }
  }
}

}  // namespace
}  // namespace meldrok::test
