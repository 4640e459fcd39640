/*
 * Checks the text that Console::print makes of a format and its arguments. Each case holds a
 * function that prints through a fresh scripted terminal and returns the transcript, which the one
 * parameterised test compares with the expected line.
 */
#include "console/screen_format.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <string>

#include "console/console.h"
#include "tests/support/scripted_terminal.h"

namespace meldrok {
namespace {

// A format longer than the buffer a print lays its text out in.
constexpr auto kLongFormat = [] {
  // Three characters of placeholder and 5000 of filler. It is built at compile time because the
  // format is checked there.
  std::array<char, 5003> text{};
  text[0] = '{';
  text[1] = '2';
  text[2] = '}';
  for (std::size_t i = 3; i < text.size(); ++i) {
    text.at(i) = 'x';
  }
  return text;
}();
// The array has no terminating zero, so the length is passed explicitly.
constexpr std::string_view kLong(kLongFormat.data(), kLongFormat.size());

// type_identity_t keeps the format out of deduction: Args come from the arguments alone, and the
// literal then converts to the matching ScreenFormat.
template <typename... Args>
std::string printed(ScreenFormat<std::type_identity_t<Args>...> format, const Args&... args) {
  ScriptedTerminal terminal("");
  Console console(terminal);
  console.print(format, args...);
  return terminal.transcript();
}

struct PrintCase {
  const char* name;
  // A function rather than a stored format, since each format's type depends on its arguments.
  // Lambdas without captures convert to this pointer.
  std::string (*print)();
  std::string expected;
};

void PrintTo(const PrintCase& c, std::ostream* out) {
  *out << c.name;
}

class Print : public testing::TestWithParam<PrintCase> {};

TEST_P(Print, WritesTheLineAsItReads) {
  EXPECT_EQ(GetParam().print(), GetParam().expected);
}

// The last argument turns `name` into the test's name, so names must be unique and hold only
// letters, digits or underscores. Width counts the sign and the point: -0.004 in {12.2} is seven
// blanks and -0.00.
INSTANTIATE_TEST_SUITE_P(
    Placeholders, Print,
    testing::Values(
        PrintCase{"TextOnly", [] { return printed("Жмите <ENTER>\n"); }, "Жмите <ENTER>\n"},
        PrintCase{"Empty", [] { return printed(""); }, ""},
        PrintCase{"RealWidthAndDecimals",
                  [] {
                    return printed("Smax={4.1}*10^3/ {4.0}*10^-6= {4.1} МПа <160 МПа", Real(100),
                                   Real(743), Real(134.589502018843876));
                  },
                  "Smax=100.0*10^3/  743*10^-6= 134.6 МПа <160 МПа"},
        PrintCase{"WiderThanItsPlaces", [] { return printed("Iy= {5.1}|", Real(76806)); },
                  "Iy= 76806.0|"},
        PrintCase{"NoDecimalsNoPoint",
                  [] { return printed("N={2.0}|{3.0}", Real(18.4), Real(60)); }, "N=18| 60"},
        PrintCase{"IntegerWidth",
                  [] { return printed("сечения{2}/сечения{2}/{0}", 1, std::int16_t{10}, -5); },
                  "сечения 1/сечения10/-5"},
        PrintCase{"AdjacentPlaceholders", [] { return printed("{2.1}{3}", Real(1.25), 7); },
                  "1.3  7"},
        PrintCase{"TwoDigitWidth", [] { return printed("[{12.2}]", Real(-0.004)); },
                  "[       -0.00]"},
        PrintCase{"LongTextGoesOutWhole", [] { return printed(kLong, 1); },
                  " 1" + std::string(5000, 'x')}),
    [](const testing::TestParamInfo<PrintCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace meldrok
