// The answer files of examples/ run as the README says: to the closing
// screen, with status 0.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/process.h"

namespace meldrok::test {
namespace {

TEST(Examples, EachRunsToTheClosingScreen) {
  for (const auto& entry : std::filesystem::directory_iterator(MELDROK_EXAMPLES)) {
    SCOPED_TRACE(entry.path().string());
    const ProcessResult run = runProcess(MELDROK_BINARY, readFile(entry.path().string()),
                                         {"LC_ALL=C.UTF-8"}, std::chrono::seconds(10));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    const std::string closing = "\f\n\n\n\n\n                                  ВСЕ!!!\n";
    EXPECT_NE(run.out.find(closing), std::string::npos);
  }
}

}  // namespace
}  // namespace meldrok::test
