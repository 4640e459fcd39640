#include "console/number_format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "base/real.h"

namespace meldrok {
namespace {

__extension__ using Wide = unsigned __int128;

// base^0 .. base^(N - 1); for doubles exact up to 10^22, each later one the
// previous one times ten, rounded.
template <typename Number, std::size_t N>
constexpr std::array<Number, N> powersOf(Number base) {
  std::array<Number, N> powers{};
  Number value = 1;
  for (Number& power : powers) {
    power = value;
    value *= base;
  }
  return powers;
}

constexpr int kRounded = 12;  // significant digits of the first rounding
constexpr int kShown = 11;    // the most significant digits written
// A sign, the 39 whole digits of a real below 1e39, the point, the decimals.
constexpr std::size_t kLongestText = 1 + 39 + 1 + kMaxDecimals;

constexpr auto kFives = powersOf<std::uint64_t, 28>(5);
constexpr auto kPowers = powersOf<Wide, 23>(10);
constexpr auto kSmallPowers = powersOf<std::uint64_t, 13>(10);
constexpr auto kTensAsDoubles = powersOf<double, 28>(10.0);

// x × 10^k rounded half up, exactly, for x = m × 2^q; false where the
// integers would not hold it.
bool scaledRounded(double x, std::uint64_t m, int q, int k, Wide& result) {
  if (k >= 0) {
    // m < 2^53 and 10^22 < 2^74: the product fits; the value is below 2^53
    // wherever 10^k is needed (q < 0).
    if (k > 22 || q >= 0 || q <= -127) {
      return false;
    }
    const Wide product = static_cast<Wide>(m) * kPowers.at(static_cast<std::size_t>(k));
    const int shift = -q;
    result = (product + (static_cast<Wide>(1) << (shift - 1))) >> shift;  // half up
    return true;
  }
  // x / 10^j = m × 2^(q - j) / 5^j: a quotient below 10^12 and what is
  // left over, exactly.
  const int j = -k;
  if (j > 27) {
    return false;  // 5^j past 64 bits
  }
  const std::uint64_t five = kFives.at(static_cast<std::size_t>(j));
  const int t = q - j;
  std::uint64_t quotient = 0;
  bool up = false;
  if (t < 0) {
    // A value below 2^53 × 5^j: the whole part divides in 64 bits.
    const int shift = -t;
    if (shift > 63) {
      return false;
    }
    const std::uint64_t whole = m >> shift;
    const std::uint64_t low = m & ((std::uint64_t{1} << shift) - 1);
    quotient = whole / five;
    const std::uint64_t rest = whole % five;
    // Up when 2 (rest × 2^shift + low) >= 5^j × 2^shift.
    up = ((static_cast<Wide>(rest) << (shift + 1)) + (static_cast<Wide>(low) << 1)) >=
         (static_cast<Wide>(five) << shift);
  } else {
    if (t > 74) {
      return false;
    }
    // The quotient from one division of doubles is off by one at most.
    const Wide y = static_cast<Wide>(m) << t;
    quotient = static_cast<std::uint64_t>(x / kTensAsDoubles.at(static_cast<std::size_t>(j)));
    Wide product = static_cast<Wide>(quotient) * five;
    if (product > y) {
      --quotient;
      product -= five;
    } else if (y - product >= five) {
      ++quotient;
      product += five;
    }
    up = (y - product) * 2 >= five;
  }
  result = static_cast<Wide>(quotient) + (up ? 1 : 0);
  return true;
}

// A positive value rounded to 12 significant digits: 10^11 <= digits <
// 10^12, the first of them at 10^exponent.
struct Rounded {
  std::uint64_t digits = 0;
  int exponent = 0;
};

// A positive finite double as m × 2^q (subnormals with m below 2^52).
struct Binary {
  std::uint64_t m = 0;
  int q = 0;
};

Binary binaryOf(double magnitude) {
  const std::uint64_t bits = bitsOf(magnitude);
  const auto biased = static_cast<int>(bits >> 52U);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52U) - 1);
  if (biased == 0) {
    return {fraction, -1074};
  }
  return {fraction | (std::uint64_t{1} << 52U), biased - 1075};
}

// The exact value rounded to 12 significant digits, ties away from zero, by
// integer arithmetic on the binary value; false outside its reach (below
// 1e-11, or past 1e38 where no real of the program lies).
bool roundedExactly(double magnitude, Rounded& r) {
  const auto [m, q] = binaryOf(magnitude);
  if (m < (std::uint64_t{1} << 52U)) {
    return false;  // subnormal
  }
  // log10(2) is 78913 / 2^18 to the precision needed; the estimate of the
  // first digit's power is exact or one too low, and a rounding up to 10^12
  // moves it one up as well.
  int exponent = ((q + 52) * 78913) >> 18;
  for (int attempt = 0; attempt < 3; ++attempt) {
    Wide n = 0;
    if (!scaledRounded(magnitude, m, q, kRounded - 1 - exponent, n)) {
      return false;
    }
    if (n < kPowers[kRounded]) {
      r = {static_cast<std::uint64_t>(n), exponent};
      return true;
    }
    ++exponent;
  }
  return false;
}

// Writes the `count` digits of `value` (below 10^count) ending at `end`.
void writeDigits(char* end, std::uint64_t value, int count) {
  for (; count > 0; --count) {
    *--end = static_cast<char>('0' + value % 10);
    value /= 10;
  }
}

}  // namespace

void appendReal(std::string& out, double value, int width, int decimals) {
  decimals = std::clamp(decimals, 0, kMaxDecimals);
  const bool negative = value < 0.0;
  const double magnitude = std::fabs(value);

  // The 12 significant digits as an integer and the power of ten of the
  // first; then the digits kept, as the integer `kept`. Below 1e-11 nothing
  // survives the rounding at the fourth decimal.
  int exponent = 0;
  int keep = 0;
  std::uint64_t kept = 0;
  Rounded r;
  if (magnitude >= 1e-11 && roundedExactly(magnitude, r)) {
    exponent = r.exponent;
    const int shown = exponent + decimals + 1;  // digits down to the last decimal
    if (shown >= 0) {
      keep = std::min(shown, kShown);
      const std::uint64_t unit = kSmallPowers.at(static_cast<std::size_t>(kRounded - keep));
      kept = (r.digits + unit / 2) / unit;  // half away from zero
      if (keep == 0) {
        keep = 1;  // what rounds up is one unit of the last decimal
        exponent = -decimals;
      } else if (kept == kSmallPowers.at(static_cast<std::size_t>(keep))) {
        kept /= 10;  // 99.96 -> 100.0: the same digits a power of ten up
        ++exponent;
      }
    }
  }
  if (kept == 0) {
    keep = 0;
  }

  // Laid out around the point: the digits kept, zeros around them; then
  // padded in front.
  std::array<char, kRounded> digits{};
  writeDigits(digits.data() + keep, kept, keep);
  std::array<char, kLongestText> text{};
  char* end = text.data();
  const auto copy = [&end](const char* from, int count) {
    if (count > 0) {
      end = std::copy_n(from, count, end);
    }
  };
  const auto zeros = [&end](int count) {
    if (count > 0) {
      end = std::fill_n(end, count, '0');
    }
  };
  if (negative) {
    *end++ = '-';
  }
  const int whole = kept == 0 ? 0 : exponent + 1;  // digits before the point
  if (whole <= 0) {
    *end++ = '0';
  } else {
    copy(digits.data(), std::min(keep, whole));
    zeros(whole - keep);
  }
  if (decimals > 0) {
    *end++ = '.';
    const int leading = std::clamp(-whole, 0, decimals);  // zeros before the first digit
    zeros(leading);
    const int fraction = std::max(keep - std::max(whole, 0), 0);
    copy(digits.data() + std::max(whole, 0), std::min(fraction, decimals - leading));
    zeros(decimals - leading - fraction);
  }
  const auto length = static_cast<int>(end - text.data());
  out.append(static_cast<std::size_t>(std::max(width - length, 0)), ' ');
  out.append(text.data(), static_cast<std::size_t>(length));
}

void appendInteger(std::string& out, long long value, int width) {
  std::array<char, 24> digits{};
  const char* end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
  const auto length = static_cast<int>(end - digits.data());
  out.append(static_cast<std::size_t>(std::max(width - length, 0)), ' ');
  out.append(digits.data(), static_cast<std::size_t>(length));
}

std::string formatReal(double value, int width, int decimals) {
  std::string text;
  appendReal(text, value, width, decimals);
  return text;
}

}  // namespace meldrok
