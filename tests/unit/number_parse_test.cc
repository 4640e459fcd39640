/*
 * Checks which typed tokens are taken as integers or reals, what value they give, and which hint
 * goes with a token and the kind of number asked for. Two tables pair a token with an optional
 * result, and a parameterised test runs over each: a filled optional demands that value, an empty
 * one a refusal. The hints have a table and a plain loop of their own.
 */
#include "console/number_parse.h"

#include "console/console.h"

#include <gtest/gtest.h>

#include <ostream>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <random>

#include <optional>

namespace meldrok {
namespace {

struct IntegerCase {
  const char* token;
  std::optional<int> value;  // empty: not a number (run-time error 106)
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// IntegerCase. The quotes keep an empty token visible in a message.
void PrintTo(const IntegerCase& c, std::ostream* out) {
  *out << '"' << c.token << '"';
}

class ParseInteger : public testing::TestWithParam<IntegerCase> {};

TEST_P(ParseInteger, GivesTheLow16BitsOrNothing) {
  const IntegerCase& c = GetParam();
  const auto value = parseInteger(c.token);
  if (c.value) {
    // ASSERT leaves the test when nothing was parsed, so the line below never dereferences an
    // empty optional.
    ASSERT_TRUE(value.has_value()) << c.token;
    EXPECT_EQ(*value, *c.value) << c.token;
  } else {
    // The message is built only when the check fails, which is when value holds a number, so
    // *value is valid.
    EXPECT_FALSE(value.has_value()) << c.token << " read as " << *value;
  }
}

// A token must fit a signed 32-bit integer; the result is its low 16 bits read as signed. 65537 is
// $10001 and gives 1, 32768 gives -32768. The sign stands before the $ and counts in the range:
// -$80000000 gives 0, while $80000000 is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseInteger,
    testing::Values(IntegerCase{"3", 3}, IntegerCase{"+3", 3}, IntegerCase{"-1", -1},
                    IntegerCase{"007", 7}, IntegerCase{"$10", 16}, IntegerCase{"$ff", 255},
                    IntegerCase{"-$10", -16}, IntegerCase{"+$A", 10}, IntegerCase{"65537", 1},
                    IntegerCase{"65535", -1}, IntegerCase{"65536", 0}, IntegerCase{"32768", -32768},
                    IntegerCase{"2147483647", -1}, IntegerCase{"-2147483648", 0},
                    IntegerCase{"$7FFFFFFF", -1}, IntegerCase{"0000000000000000000003", 3},
                    IntegerCase{"2147483648", std::nullopt},
                    IntegerCase{"-2147483649", std::nullopt},
                    IntegerCase{"$80000000", std::nullopt}, IntegerCase{"-$80000000", 0},
                    IntegerCase{"-$80000001", std::nullopt}, IntegerCase{"", std::nullopt},
                    IntegerCase{"+", std::nullopt}, IntegerCase{"-", std::nullopt},
                    IntegerCase{"$", std::nullopt}, IntegerCase{"$g", std::nullopt},
                    IntegerCase{"3abc", std::nullopt}, IntegerCase{"1.0", std::nullopt},
                    IntegerCase{"1e2", std::nullopt}, IntegerCase{"$-1", std::nullopt},
                    IntegerCase{"--1", std::nullopt},
                    IntegerCase{"99999999999999999999999", std::nullopt}));

struct RealCase {
  const char* token;
  std::optional<double> value;
};

void PrintTo(const RealCase& c, std::ostream* out) {
  *out << '"' << c.token << '"';
}

class ParseReal : public testing::TestWithParam<RealCase> {};

TEST_P(ParseReal, GivesTheValueOrNothing) {
  const RealCase& c = GetParam();
  const auto value = parseReal(c.token);
  if (c.value) {
    ASSERT_TRUE(value.has_value()) << c.token;
    // Compared without a tolerance: the parser must reach the very double the compiler makes of
    // the literal.
    EXPECT_EQ(*value, *c.value) << c.token;
  } else {
    EXPECT_FALSE(value.has_value()) << c.token << " read as " << *value;
  }
}

// Two limits work separately: the magnitude ends at 1.7e38, and the written exponent at 63 either
// way, so 1e-64 is refused although a double can hold it. Magnitude is judged after scaling:
// 0.00000000000000000000000017e63 is 17e37 and passes, 1e63 does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseReal,
    testing::Values(
        RealCase{"100", 100.0}, RealCase{"-25", -25.0}, RealCase{"+4.5", 4.5}, RealCase{".5", 0.5},
        RealCase{"5.", 5.0}, RealCase{"118.88", 118.88},
        RealCase{"0.00000000000000000000000017e63", 1.7e38}, RealCase{"1e63", std::nullopt},
        RealCase{"1e38", 1e38}, RealCase{"1.7e38", 1.7e38}, RealCase{"-1.7E+38", -1.7e38},
        RealCase{"17e37", 1.7e38}, RealCase{"1e-63", 1e-63}, RealCase{"2.5e-3", 0.0025},
        RealCase{"1.8e38", std::nullopt}, RealCase{"1e39", std::nullopt},
        RealCase{"1e64", std::nullopt}, RealCase{"1e-64", std::nullopt},
        RealCase{".", std::nullopt}, RealCase{"+", std::nullopt}, RealCase{"-.", std::nullopt},
        RealCase{"", std::nullopt}, RealCase{"1,5", std::nullopt}, RealCase{"3abc", std::nullopt},
        RealCase{"1e", std::nullopt}, RealCase{"1e+", std::nullopt}, RealCase{"e5", std::nullopt},
        RealCase{".e1", std::nullopt}, RealCase{"1.2.3", std::nullopt},
        RealCase{"inf", std::nullopt}, RealCase{"nan", std::nullopt},
        RealCase{"0x10", std::nullopt}, RealCase{"$10", std::nullopt}, RealCase{"1e-0063", 1e-63}));

// The line under a run-time error 106 names what the prompt expected, and
// the decimal point only where a comma was typed.
TEST(InvalidNumberHint, SaysWhatThePromptExpected) {
  // `real` is the kind the prompt asked for, not the kind typed: 1.5 at an integer prompt gets the
  // integer hint.
  const struct {
    const char* token;
    bool real;
    const char* hint;
  } cases[] = {
      {"abc", false, "Ожидалось целое число, например 2."},
      {"1.5", false, "Ожидалось целое число, например 2."},
      {"99999999999", false, "Ожидалось целое число, например 2."},
      {"1,5", true, "Ожидалось число; дробная часть отделяется точкой, а не запятой: 12.5."},
      {"1e39", true, "Ожидалось число, например 12.5 или 1e3 (по модулю не больше 1.7e38)."},
      {"-", true, "Ожидалось число, например 12.5 или 1e3 (по модулю не больше 1.7e38)."},
      {"abc", true, "Ожидалось число, например 12.5 или 1e3 (по модулю не больше 1.7e38)."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(invalidNumberHint(c.token, c.real), c.hint) << c.token;
  }
}

}  // namespace
}  // namespace meldrok
