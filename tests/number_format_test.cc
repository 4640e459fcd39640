#include "console/number_format.h"

#include <gtest/gtest.h>

#include <vector>

#include <random>

#include <cstdint>

#include <cmath>

#include <charconv>

#include <bit>

namespace meldrok {
namespace {

struct RealCase {
  double value;
  int width;
  int decimals;
  const char* text;
};

class FormatReal : public testing::TestWithParam<RealCase> {};

TEST_P(FormatReal, WritesTheExpectedText) {
  const RealCase& c = GetParam();
  EXPECT_EQ(formatReal(c.value, c.width, c.decimals), c.text)
      << c.value << " (" << c.width << ":" << c.decimals << ")";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FormatReal,
    testing::Values(
        // Ties at the last decimal go away from zero.
        RealCase{2.25, 4, 1, " 2.3"}, RealCase{0.125, 4, 2, "0.13"}, RealCase{0.625, 3, 2, "0.63"},
        RealCase{3.125, 3, 2, "3.13"}, RealCase{-2.25, 5, 1, " -2.3"}, RealCase{2.5, 2, 0, " 3"},
        RealCase{0.5, 1, 0, "1"},
        // No point and no decimals for d = 0; the fraction rounds the whole part.
        RealCase{18.4, 2, 0, "18"}, RealCase{18.4, 3, 0, " 18"}, RealCase{58.4, 4, 0, "  58"},
        RealCase{625.0, 4, 0, " 625"}, RealCase{9.5, 1, 0, "10"}, RealCase{99.96, 4, 1, "100.0"},
        // A minus sign stays when every digit shown is 0.
        RealCase{-0.04, 4, 1, "-0.0"}, RealCase{-0.001, 1, 0, "-0"}, RealCase{0.0, 4, 1, " 0.0"},
        RealCase{-0.0, 4, 1, " 0.0"},
        // A text wider than w is written whole.
        RealCase{76806.0, 5, 1, "76806.0"}, RealCase{1000.0, 4, 1, "1000.0"},
        RealCase{123.456, 0, 2, "123.46"},
        // Digits past the 11th significant one print as 0.
        RealCase{1e20, 4, 1, "100000000000000000000.0"},
        RealCase{1.7e38, 2, 0, "170000000000000000000000000000000000000"},
        RealCase{123456789012345.0, 2, 0, "123456789010000"},
        RealCase{1.23456789012345, 14, 12, "1.234567890100"},
        RealCase{0.000012345678901234, 3, 15, "0.000012345678901"}, RealCase{1e-20, 4, 1, " 0.0"}));

struct IntegerCase {
  long long value;
  int width;
  const char* text;
};

class FormatInteger : public testing::TestWithParam<IntegerCase> {};

TEST_P(FormatInteger, WritesTheExpectedText) {
  const IntegerCase& c = GetParam();
  EXPECT_EQ(formatInteger(c.value, c.width), c.text);
}

INSTANTIATE_TEST_SUITE_P(Cases, FormatInteger,
                         testing::Values(IntegerCase{1, 2, " 1"}, IntegerCase{10, 2, "10"},
                                         IntegerCase{-5, 2, "-5"}, IntegerCase{-32768, 2, "-32768"},
                                         IntegerCase{7, 0, "7"}));

}  // namespace
// The exact expansion rounded to 11 digits, as the reference.
SignificantDigits exactDigits(double magnitude) {
  char buffer[64];
  auto* const end =
      std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, 10)
          .ptr;
  const std::string text(buffer, end);
  const std::size_t e = text.find('e');
  return {text.substr(0, 1) + text.substr(2, e - 2), std::stoi(text.substr(e + 1))};
}

TEST(SignificantDigits, AgreeWithTheExactExpansion) {
  std::vector<double> values;
  std::mt19937_64 random(11);
  for (int i = 0; i < 20000; ++i) {
    // Positive finite doubles of every magnitude, by their bit patterns.
    const std::uint64_t bits = random() % 0x7FF0000000000000ULL;
    values.push_back(std::bit_cast<double>(bits));
  }
  // Ties at the 12th digit and their neighbours, where the shortest digits
  // alone cannot decide.
  for (const double tie : {1.00000000005, 2.00000000025, 123456.789015, 9.99999999995,
                           0.000123456789015, 3.14159265355e30, 7.00000000005e-30}) {
    values.push_back(tie);
    values.push_back(std::nextafter(tie, 0.0));
    values.push_back(std::nextafter(tie, 1e300));
  }
  for (const double value : values) {
    const SignificantDigits expected = exactDigits(value);
    const SignificantDigits found = roundToSignificant(value);
    ASSERT_EQ(found.digits, expected.digits) << value;
    ASSERT_EQ(found.exponent, expected.exponent) << value;
  }
}

}  // namespace meldrok
