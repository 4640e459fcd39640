#include "console/number_format.h"

#include <gtest/gtest.h>

#include <ostream>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace meldrok {
namespace {

struct RealCase {
  double value;
  int width;
  int decimals;
  const char* text;
};

void PrintTo(const RealCase& c, std::ostream* out) {
  *out << c.text;
}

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
        // First 12 significant digits, then the last decimal, then at most 11
        // significant digits with the rest written as 0.
        RealCase{134.549999997, 4, 1, "134.5"}, RealCase{80.24999999969995, 4, 1, "80.2"},
        RealCase{1000000000.46, 4, 0, "1000000000"}, RealCase{2.24999999996, 4, 1, " 2.2"},
        RealCase{1.15, 4, 1, " 1.2"}, RealCase{1916085674.0487573, 3, 1, "1916085674.1"},
        RealCase{12345678902.5, 4, 1, "12345678903.0"},
        RealCase{123456789017, 4, 0, "123456789020"},
        RealCase{99999999999.96, 4, 1, "100000000000.0"},
        RealCase{1e20, 4, 1, "100000000000000000000.0"},
        RealCase{1.7e38, 2, 0, "170000000000000000000000000000000000000"},
        RealCase{123456789012345.0, 2, 0, "123456789010000"},
        RealCase{12345678.901234, 4, 4, "12345678.9010"},
        RealCase{1.23456789012345, 7, 4, " 1.2346"}, RealCase{0.00004999999999995, 1, 4, "0.0001"},
        RealCase{1e-20, 4, 1, " 0.0"}, RealCase{-9e-12, 1, 4, "-0.0000"},
        // Exact ties at the 12th digit (the value is the decimal) go up.
        RealCase{1000000000005.0, 1, 0, "1000000000000"},
        RealCase{100000000000.5, 1, 0, "100000000000"}));

struct IntegerCase {
  long long value;
  int width;
  const char* text;
};

void PrintTo(const IntegerCase& c, std::ostream* out) {
  *out << c.text;
}

class FormatInteger : public testing::TestWithParam<IntegerCase> {};

TEST_P(FormatInteger, WritesTheExpectedText) {
  const IntegerCase& c = GetParam();
  std::string text;
  appendInteger(text, c.value, c.width);
  EXPECT_EQ(text, c.text);
}

INSTANTIATE_TEST_SUITE_P(Cases, FormatInteger,
                         testing::Values(IntegerCase{1, 2, " 1"}, IntegerCase{10, 2, "10"},
                                         IntegerCase{-5, 2, "-5"}, IntegerCase{-32768, 2, "-32768"},
                                         IntegerCase{7, 0, "7"}));

// The rule worked literally on the exact expansion of the value, as decimal
// digits in a fixed-point string: the reference the writer must agree with.
class ExactDecimal {
 public:
  explicit ExactDecimal(double magnitude) {
    char buffer[900];
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, 780)
            .ptr;
    const std::string text(buffer, end);
    const std::size_t e = text.find('e');
    digits_ = text.substr(0, 1) + text.substr(2, e - 2);
    exponent_ = std::stoi(text.substr(e + 1));
  }

  // Rounds half up (away from zero, as the magnitude is rounded) keeping the
  // digits of powers of ten down to `lowest`.
  void roundAtPower(int lowest) {
    const int keep = exponent_ - lowest + 1;
    if (keep < 0) {
      digits_.assign(1, '0');
      exponent_ = lowest;
      return;
    }
    const bool up = static_cast<std::size_t>(keep) < digits_.size() &&
                    digits_[static_cast<std::size_t>(keep)] >= '5';
    digits_.resize(static_cast<std::size_t>(keep), '0');
    if (up) {
      std::size_t i = digits_.size();
      while (i > 0 && digits_[i - 1] == '9') {
        digits_[--i] = '0';
      }
      if (i == 0) {
        digits_.insert(0, 1, '1');
        ++exponent_;
      } else {
        ++digits_[i - 1];
      }
    }
    if (digits_.empty()) {
      digits_.assign(1, '0');
      exponent_ = lowest;
    }
  }
  void roundToSignificant(int count) { roundAtPower(leading() - count + 1); }

  // Significant digits shown down to the power `lowest`.
  [[nodiscard]] int shownDown(int lowest) const {
    const int lead = leading();
    return lead < lowest ? 0 : lead - lowest + 1;
  }

  [[nodiscard]] std::string fixed(int decimals) const {
    std::string out;
    for (int power = std::max(exponent_, 0); power >= -decimals; --power) {
      if (power == -1) {
        out += '.';
      }
      const int index = exponent_ - power;
      out += index >= 0 && static_cast<std::size_t>(index) < digits_.size()
                 ? digits_[static_cast<std::size_t>(index)]
                 : '0';
    }
    return out;
  }

 private:
  // The power of ten of the first nonzero digit.
  [[nodiscard]] int leading() const {
    const std::size_t first = digits_.find_first_not_of('0');
    return first == std::string::npos ? -100000 : exponent_ - static_cast<int>(first);
  }

  std::string digits_;  // digits_[0] stands at 10^exponent_
  int exponent_ = 0;
};

std::string exactRule(double value, int decimals) {
  const double magnitude = std::fabs(value);
  std::string sign = value < 0 ? "-" : "";
  if (magnitude == 0.0) {
    return sign +
           (decimals > 0 ? "0." + std::string(static_cast<std::size_t>(decimals), '0') : "0");
  }
  ExactDecimal d(magnitude);
  d.roundToSignificant(12);
  d.roundAtPower(-decimals);
  if (d.shownDown(-decimals) > 11) {
    d.roundToSignificant(11);
  }
  return sign + d.fixed(decimals);
}

TEST(FormatRealRule, AgreesWithTheExactRule) {
  std::mt19937_64 random(11);
  std::vector<double> values;
  for (int i = 0; i < 20000; ++i) {
    // Doubles of every magnitude the program's reals have, by their bit
    // patterns: 0 to 1.7e38.
    values.push_back(std::bit_cast<double>(random() % 0x47DFFB0000000000ULL));
  }
  std::uniform_real_distribution<double> logMagnitude(-13.0, 38.2);
  std::uniform_real_distribution<double> logScreen(-4.0, 13.0);  // the screens' own range
  for (int i = 0; i < 20000; ++i) {
    values.push_back(std::pow(10.0, logMagnitude(random)));
    values.push_back(std::pow(10.0, logScreen(random)));
  }
  // Ties at the 12th and 13th digit and their neighbours a few units of the
  // last place away, where the shortest digits alone cannot decide.
  std::uniform_int_distribution<long long> twelve(100000000000LL, 999999999999LL);
  std::uniform_int_distribution<int> power(-20, 26);
  for (int i = 0; i < 5000; ++i) {
    double tie = (static_cast<double>(twelve(random)) + 0.5) * std::pow(10.0, power(random));
    for (int step = 0; step < 6; ++step) {
      values.push_back(tie);
      tie = std::nextafter(tie, 0.0);
    }
  }
  for (const double tie : {1.00000000005, 2.00000000025, 123456.789015, 9.99999999995,
                           0.000123456789015, 3.14159265355e30, 7.00000000005e-30, 1000000000005.0,
                           100000000000.5, 12345678902.5, 1.15, 0.625, 2.25}) {
    values.push_back(tie);
    values.push_back(std::nextafter(tie, 0.0));
    values.push_back(std::nextafter(tie, 1e300));
  }
  for (const double value : values) {
    for (const int decimals : {0, 1, 2, 3, 4}) {
      const double v = (std::bit_cast<std::uint64_t>(value) & 1U) != 0 ? -value : value;
      ASSERT_EQ(formatReal(v, 0, decimals), exactRule(v, decimals)) << v << " :" << decimals;
    }
  }
}

}  // namespace
}  // namespace meldrok
