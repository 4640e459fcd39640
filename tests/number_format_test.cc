#include "console/number_format.h"

#include <gtest/gtest.h>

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
}  // namespace meldrok
