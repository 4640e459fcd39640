// The program in an 8-bit Russian locale: the same transcript as in UTF-8,
// converted to the locale's character set. The locale is compiled into a
// folder of the build, so nothing is installed on the machine.
#include <iconv.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/process.h"

namespace meldrok::test {
namespace {

namespace fs = std::filesystem;

std::string fromUtf8(const std::string& text, const char* codeset) {
  iconv_t cd = iconv_open(codeset, "UTF-8");
  if (cd ==
      reinterpret_cast<iconv_t>(-1)) {  // NOLINT(performance-no-int-to-ptr): iconv's error value
    return {};
  }
  std::string in = text;
  std::string out(text.size(), '\0');
  char* inPtr = in.data();
  char* outPtr = out.data();
  std::size_t inLeft = in.size();
  std::size_t outLeft = out.size();
  const std::size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  if (done == static_cast<std::size_t>(-1)) {
    return {};
  }
  out.resize(out.size() - outLeft);
  return out;
}

class EightBitLocale : public testing::TestWithParam<const char*> {};

TEST_P(EightBitLocale, WritesTheTranscriptInItsCharacterSet) {
  const std::string charmap = GetParam();
  const fs::path folder = fs::path(MELDROK_WORK_DIR) / "locales";
  const std::string name = "ru_RU." + charmap;
  fs::create_directories(folder);
  if (!fs::exists(folder / name)) {
    const std::string command =
        "localedef -i ru_RU -f " + charmap + " '" + (folder / name).string() + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) {
      GTEST_SKIP() << "localedef cannot build " << name;
    }
  }
  const std::string base = std::string(MELDROK_CASES) + "/method1-moment-100";
  const ProcessResult run =
      runProcess(MELDROK_BINARY, readFile(base + ".in"),
                 {"LOCPATH=" + folder.string(), "LC_ALL=" + name}, std::chrono::seconds(20));
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.status, 0);
  const std::string expected = fromUtf8(readFile(base + ".out"), charmap.c_str());
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(run.out, expected);
}

INSTANTIATE_TEST_SUITE_P(Russian, EightBitLocale, testing::Values("IBM866", "KOI8-R", "CP1251"));

}  // namespace
}  // namespace meldrok::test
