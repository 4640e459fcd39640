// The program in an 8-bit Russian locale: the same transcript as in UTF-8,
// converted to the locale's character set. The locale is compiled into a
// folder of the build, so nothing is installed on the machine.
#include <iconv.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/process.h"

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

// The locale ru_RU in `charmap`, compiled into the build's folder: the
// environment that selects it, or empty when localedef cannot build it.
std::vector<std::string> russian(const std::string& charmap) {
  const fs::path folder = fs::path(MELDROK_WORK_DIR) / "locales";
  const std::string name = "ru_RU." + charmap;
  fs::create_directories(folder);
  if (!fs::exists(folder / name)) {
    // Built aside and renamed into place: tests running at once may ask for
    // the same locale, and none may take one half made.
    const fs::path aside = folder / (name + "." + std::to_string(getpid()));
    const std::string command =
        "localedef -i ru_RU -f " + charmap + " '" + aside.string() + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) {
      return {};
    }
    std::error_code taken;
    fs::rename(aside, folder / name, taken);
    fs::remove_all(aside, taken);
  }
  return {"LOCPATH=" + folder.string(), "LC_ALL=" + name};
}

bool validUtf8(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80    ? 1
                               : lead >= 0xF0 ? 4
                               : lead >= 0xE0 ? 3
                               : lead >= 0xC2 ? 2
                                              : 0;
    if (length == 0 || i + length > text.size()) {
      return false;
    }
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0U) != 0x80U) {
        return false;
      }
    }
    i += length;
  }
  return true;
}

class EightBitLocale : public testing::TestWithParam<const char*> {};

TEST_P(EightBitLocale, WritesTheTranscriptInItsCharacterSet) {
  const std::string charmap = GetParam();
  const std::vector<std::string> environment = russian(charmap);
  if (environment.empty()) {
    GTEST_SKIP() << "localedef cannot build ru_RU." << charmap;
  }
  const std::string base = std::string(MELDROK_CASES) + "/method1-moment-100";
  const ProcessResult run =
      runProcess(MELDROK_BINARY, readFile(base + ".in"), environment, std::chrono::seconds(20));
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.status, 0);
  const std::string expected = fromUtf8(readFile(base + ".out"), charmap.c_str());
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(run.out, expected);
}

INSTANTIATE_TEST_SUITE_P(Russian, EightBitLocale, testing::Values("IBM866", "KOI8-R", "CP1251"));

// The reason a report cannot be made is the C library's, in Russian where
// it has the words.
TEST(RussianLocale, GivesTheReasonInRussian) {
  const std::vector<std::string> environment = russian("UTF-8");
  if (environment.empty() || !fs::exists("/usr/share/locale/ru/LC_MESSAGES/libc.mo")) {
    GTEST_SKIP() << "no Russian locale or messages of the C library";
  }
  const std::string file = std::string(MELDROK_WORK_DIR) + "/no-such-folder/report.txt";
  const ProcessResult run =
      runProcess(MELDROK_BINARY, "", environment, std::chrono::seconds(20), {"--report", file});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("'" + file + "': Нет такого файла или каталога"), std::string::npos)
      << run.err;
}

// Answers typed in CP866 reach both reports as UTF-8: the page stays well
// formed, as a page in UTF-8 must.
TEST(EightBitLocaleReport, IsUtf8) {
  const std::vector<std::string> environment = russian("IBM866");
  if (environment.empty()) {
    GTEST_SKIP() << "localedef cannot build ru_RU.IBM866";
  }
  const fs::path folder = fs::path(MELDROK_WORK_DIR) / "cp866-reports";
  fs::create_directories(folder);
  const std::string answer = fromUtf8("ЖЗ", "IBM866");
  for (const char* name : {"report.txt", "report.html"}) {
    SCOPED_TRACE(name);
    const std::string file = (folder / name).string();
    const ProcessResult run = runProcess(MELDROK_BINARY, "\n1\n" + answer + "\n", environment,
                                         std::chrono::seconds(20), {"--report", file});
    EXPECT_EQ(run.status, 106);
    const std::string report = readFile(file);
    EXPECT_TRUE(validUtf8(report));
    EXPECT_NE(report.find("ЖЗ"), std::string::npos);
    if (std::string(name).ends_with(".html") && std::system("command -v xmllint >/dev/null") == 0) {
      EXPECT_EQ(std::system(("xmllint --noout '" + file + "'").c_str()), 0);
    }
  }
}

}  // namespace
}  // namespace meldrok::test
