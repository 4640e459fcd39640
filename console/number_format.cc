#include "console/number_format.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <system_error>

#include "console/powers.h"

namespace meldrok {
namespace {

__extension__ using Wide = unsigned __int128;

constexpr int kRounded = 12;  // significant digits of the first rounding
constexpr int kShown = 11;    // the most significant digits written

constexpr auto kFives = powersOf<std::uint64_t, 28>(5);
constexpr auto kPowers = powersOf<Wide, 39>(10);
constexpr auto kSmallPowers = powersOf<std::uint64_t, 13>(10);

// Two decimal digits at a time.
constexpr std::array<char, 200> kPairs = [] {
  std::array<char, 200> p{};
  for (std::size_t i = 0; i < 100; ++i) {
    p.at(2 * i) = static_cast<char>('0' + i / 10);
    p.at(2 * i + 1) = static_cast<char>('0' + i % 10);
  }
  return p;
}();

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
  const auto bits = std::bit_cast<std::uint64_t>(magnitude);
  const auto biased = static_cast<int>(bits >> 52U);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52U) - 1);
  if (biased == 0) {
    return {fraction, -1074};
  }
  return {fraction | (std::uint64_t{1} << 52U), biased - 1075};
}

// The exact value rounded to 12 significant digits, ties away from zero, by
// integer arithmetic on the binary value; false outside its reach (below
// 1e-11, subnormal, or past 1e38).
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

// The same for every other value (subnormal, tiny or huge), from the exact
// decimal expansion of m × 2^q: the digits of m × 5^-q, 10^q to the unit,
// or of m × 2^q, by long arithmetic in 32-bit limbs.
Rounded roundedFromExpansion(double magnitude) {
  const auto [m, q] = binaryOf(magnitude);

  std::array<std::uint32_t, 84> limb{};  // m × 5^1074 has 2547 bits
  std::size_t used = 2;
  limb[0] = static_cast<std::uint32_t>(m);
  limb[1] = static_cast<std::uint32_t>(m >> 32U);
  const auto multiply = [&](std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < used; ++i) {
      const std::uint64_t product = std::uint64_t{limb.at(i)} * factor + carry;
      limb.at(i) = static_cast<std::uint32_t>(product);
      carry = product >> 32U;
    }
    if (carry != 0) {
      limb.at(used++) = static_cast<std::uint32_t>(carry);
    }
  };
  for (int left = q; left > 0; left -= 31) {
    multiply(std::uint32_t{1} << static_cast<unsigned>(std::min(left, 31)));
  }
  for (int left = -q; left > 0; left -= 13) {
    multiply(static_cast<std::uint32_t>(kFives.at(static_cast<std::size_t>(std::min(left, 13)))));
  }

  // Its decimal digits, nine at a time from the lowest.
  std::array<char, 800> reversed{};
  std::size_t count = 0;
  while (used > 0) {
    std::uint64_t rest = 0;
    for (std::size_t i = used; i-- > 0;) {
      const std::uint64_t current = (rest << 32U) | limb.at(i);
      limb.at(i) = static_cast<std::uint32_t>(current / 1000000000U);
      rest = current % 1000000000U;
    }
    while (used > 0 && limb.at(used - 1) == 0) {
      --used;
    }
    for (int i = 0; i < 9; ++i) {
      reversed.at(count++) = static_cast<char>('0' + rest % 10);
      rest /= 10;
    }
  }
  while (count > 1 && reversed.at(count - 1) == '0') {
    --count;
  }
  // The first 12, rounded half up by the 13th (an exact expansion: a 5
  // there is at or above the half).
  Rounded r{0, static_cast<int>(count) - 1 + std::min(q, 0)};
  for (std::size_t i = 0; i < static_cast<std::size_t>(kRounded); ++i) {
    r.digits = r.digits * 10 +
               (i < count ? static_cast<std::uint64_t>(reversed.at(count - 1 - i) - '0') : 0);
  }
  if (count > static_cast<std::size_t>(kRounded) && reversed.at(count - 1 - kRounded) >= '5') {
    ++r.digits;
    if (r.digits == kPowers[kRounded]) {
      r.digits /= 10;
      ++r.exponent;
    }
  }
  return r;
}

// Writes the `count` digits of `value` (below 10^count) ending at `end`.
void writeDigits(char* end, std::uint64_t value, int count) {
  for (; count >= 2; count -= 2) {
    const auto pair = static_cast<std::size_t>(value % 100) * 2;
    value /= 100;
    end -= 2;
    std::memcpy(end, &kPairs.at(pair), 2);
  }
  if (count == 1) {
    *--end = static_cast<char>('0' + value);
  }
}

// Runs of a few bytes, copied in blocks of fixed size (the room past the
// end is there: kMaxNumberText counts it).
constexpr int kBlock = 16;

char* fill(char* out, char c, int count) {
  for (int done = 0; done < count; done += kBlock) {
    std::memset(out + done, c, kBlock);
  }
  return out + std::max(count, 0);
}

// Digits `from` to `from + count` (at most 12 digits, within the first 12 of
// a block of 32).
char* copyDigits(char* out, const char (&digits)[2 * kBlock], int from, int count) {
  if (count <= 0) {
    return out;
  }
  std::memcpy(out, &digits[from], kBlock);
  return out + count;
}

}  // namespace

char* writeReal(char* out, double value, int width, int decimals) {
  decimals = std::clamp(decimals, 0, kMaxDecimals);
  const bool negative = value < 0.0;
  const double magnitude = std::fabs(value);

  // The 12 significant digits as an integer and the power of ten of the
  // first; then the digits kept, as the integer `kept`.
  int exponent = 0;
  int keep = 0;
  std::uint64_t kept = 0;
  if (magnitude != 0.0) {
    Rounded r;
    if (!roundedExactly(magnitude, r)) {
      r = roundedFromExpansion(magnitude);
    }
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

  // Laid out around the point, padding first: the digits kept, zeros
  // around them.
  const int whole = kept == 0 ? 0 : exponent + 1;  // digits before the point
  const int length = (negative ? 1 : 0) + std::max(whole, 1) + (decimals > 0 ? decimals + 1 : 0);
  out = fill(out, ' ', width - length);
  if (negative) {
    *out++ = '-';
  }
  char digits[2 * kBlock] = {};
  writeDigits(digits + keep, kept, keep);
  if (whole <= 0) {
    *out++ = '0';
  } else {
    out = copyDigits(out, digits, 0, std::min(keep, whole));
    out = fill(out, '0', whole - keep);
  }
  if (decimals > 0) {
    *out++ = '.';
    const int leading = std::min(-whole, decimals);  // zeros before the first digit
    out = fill(out, '0', leading);
    const int from = std::max(whole, 0);
    out = copyDigits(out, digits, from, keep - from);
    out = fill(out, '0', decimals - std::max(leading, 0) - std::max(keep - from, 0));
  }
  return out;
}

char* writeInteger(char* out, long long value, int width) {
  char digits[24];
  const char* end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
  const auto length = static_cast<int>(end - std::begin(digits));
  out = fill(out, ' ', width - length);
  std::memcpy(out, std::begin(digits), static_cast<std::size_t>(length));
  return out + length;
}

namespace {

// A number's text laid out by `write` into a string of its own.
template <typename Write>
std::string formatted(int width, Write write) {
  std::string text(kMaxNumberText + static_cast<std::size_t>(std::max(width, 0)), '\0');
  text.resize(static_cast<std::size_t>(write(text.data()) - text.data()));
  return text;
}

}  // namespace

std::string formatReal(double value, int width, int decimals) {
  return formatted(width, [&](char* out) { return writeReal(out, value, width, decimals); });
}

std::string formatInteger(long long value, int width) {
  return formatted(width, [&](char* out) { return writeInteger(out, value, width); });
}

}  // namespace meldrok
