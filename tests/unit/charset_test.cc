/*
 * Checks the conversion of UTF-8 text to a terminal's codeset, and the test that tells from a
 * locale's name alone whether it means UTF-8. A converter is made for one codeset name and either
 * stays inactive, passing text through, or writes the bytes of that set.
 */
#include "terminal/charset.h"

#include <gtest/gtest.h>

#include <string>

namespace meldrok {
namespace {

std::string convert(const std::string& codeset, const std::string& text) {
  CharsetConverter converter(codeset);
  std::string out;
  converter.convert(text, out);
  return out;
}

TEST(Charset, Utf8AsciiAndUnknownSetsKeepUtf8) {
  // ANSI_X3.4-1968 is the name glibc gives ASCII in the C locale. Russian text stays UTF-8 there
  // instead of turning into question marks.
  for (const char* codeset : {"UTF-8", "utf8", "ANSI_X3.4-1968", "", "NO-SUCH-SET"}) {
    CharsetConverter converter(codeset);
    EXPECT_FALSE(converter.active()) << codeset;
    std::string out;
    converter.convert("Жмите <ENTER>", out);
    EXPECT_EQ(out, "Жмите <ENTER>") << codeset;
  }
}

TEST(Charset, ConvertsToCp866) {
  EXPECT_EQ(convert("CP866", "Жмите Q"), "\x86\xac\xa8\xe2\xa5 Q");
  EXPECT_EQ(convert("IBM866", "ВСЕ!!!"), "\x82\x91\x85!!!");
}

TEST(Charset, ConvertsToKoi8r) {
  // The literal is split because a hex escape takes every hex digit that follows: "\xf61" would be
  // one escape.
  EXPECT_EQ(convert("KOI8-R", "Ж1"),
            "\xf6"
            "1");
}

TEST(Charset, MissingCharacterBecomesQuestionMark) {
  // The euro sign is three bytes in UTF-8 but gives one question mark, so characters are replaced,
  // not bytes.
  EXPECT_EQ(convert("CP866", "a€b·"), "a?b\xfa");
  EXPECT_EQ(convert("KOI8-R", "Ж€"), "\xf6?");
}

TEST(Charset, LocaleNamesThatNeedNoLoading) {
  // The codeset after the dot must match as a whole, with an @ modifier allowed behind it. A name
  // without a codeset, such as ru_RU, and one that is a path count as not UTF-8.
  const struct {
    const char* name;
    bool utf8;
  } cases[] = {
      {"", true},
      {"C", true},
      {"POSIX", true},
      {"C.UTF-8", true},
      {"ru_RU.utf8", true},
      {"en_US.UTF-8@euro", true},
      {"ru_RU.CP866", false},
      {"ru_RU.KOI8-R", false},
      {"ru_RU", false},
      {"ru_RU.UTF-16", false},
      {"./my.UTF-8", false},
      {"C.UTF-8x", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(localeNameMeansUtf8(c.name), c.utf8) << c.name;
  }
}

TEST(Charset, LongTextConvertsWhole) {
  std::string text;
  for (int i = 0; i < 1000; ++i) {
    text += "Ж";
  }
  EXPECT_EQ(convert("CP866", text), std::string(1000, '\x86'));
}

}  // namespace
}  // namespace meldrok
