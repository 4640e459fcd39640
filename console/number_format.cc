#include "console/number_format.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <system_error>

namespace meldrok {
namespace {

__extension__ using Wide = unsigned __int128;

constexpr int kRounded = 12;  // significant digits of the first rounding
constexpr int kShown = 11;    // the most significant digits written

// A positive value as d.ddd × 10^exponent.
struct Digits {
  std::array<char, 20> digit;  // only the first `count` are meaningful
  int count = 0;
  int exponent = 0;
};

constexpr Wide power10(int n) {
  Wide p = 1;
  for (int i = 0; i < n; ++i) {
    p *= 10;
  }
  return p;
}

constexpr std::array<Wide, 39> kPowers = [] {
  std::array<Wide, 39> p{};
  for (int i = 0; i < 39; ++i) {
    p.at(static_cast<std::size_t>(i)) = power10(i);
  }
  return p;
}();

// Two decimal digits at a time.
constexpr std::array<char, 200> kPairs = [] {
  std::array<char, 200> p{};
  for (int i = 0; i < 100; ++i) {
    p.at(static_cast<std::size_t>(2 * i)) = static_cast<char>('0' + i / 10);
    p.at(static_cast<std::size_t>(2 * i + 1)) = static_cast<char>('0' + i % 10);
  }
  return p;
}();

// The 12 digits of 10^11 <= n < 10^12.
void twelveDigits(std::uint64_t n, Digits& d) {
  for (int i = kRounded - 2; i >= 0; i -= 2) {
    const auto pair = static_cast<std::size_t>(n % 100) * 2;
    n /= 100;
    d.digit.at(static_cast<std::size_t>(i)) = kPairs.at(pair);
    d.digit.at(static_cast<std::size_t>(i) + 1) = kPairs.at(pair + 1);
  }
  d.count = kRounded;
}

// x × 10^k rounded half up, exactly, for x = m × 2^q; false where the
// integers would not hold it.
bool scaledRounded(std::uint64_t m, int q, int k, Wide& result) {
  if (k >= 0) {
    // m < 2^53 and 10^22 < 2^74: the product fits; the value is below 2^53
    // wherever 10^k is needed (q < 0).
    if (k > 22 || q >= 0 || q <= -127) {
      return false;
    }
    const Wide product = static_cast<Wide>(m) * kPowers.at(static_cast<std::size_t>(k));
    const int shift = -q;
    result = product >> shift;
    const Wide rest = product - (result << shift);
    result += rest >= (static_cast<Wide>(1) << (shift - 1)) ? 1 : 0;
    return true;
  }
  const int j = -k;
  if (j > 38) {
    return false;
  }
  Wide divisor = kPowers.at(static_cast<std::size_t>(j));
  Wide dividend = m;
  if (q >= 0) {
    if (q > 74) {
      return false;
    }
    dividend <<= q;
  } else {
    if (-q > 36 || divisor > (~static_cast<Wide>(0) >> 40)) {
      return false;
    }
    divisor <<= -q;
  }
  result = dividend / divisor;
  const Wide rest = dividend - result * divisor;
  result += rest >= divisor - rest ? 1 : 0;
  return true;
}

// The exact value rounded to 12 significant digits, ties away from zero, by
// integer arithmetic on the binary value; false outside its reach (below
// 1e-11, subnormal, or past 1e38).
bool roundedExactly(double magnitude, Digits& d) {
  const auto bits = std::bit_cast<std::uint64_t>(magnitude);
  const auto biased = static_cast<int>(bits >> 52U);
  if (biased == 0) {
    return false;
  }
  const std::uint64_t m = (bits & ((std::uint64_t{1} << 52U) - 1)) | (std::uint64_t{1} << 52U);
  const int q = biased - 1075;
  // log10(2) is 78913 / 2^18 to the precision needed; the estimate of the
  // first digit's power is exact or one too low, and a rounding up to 10^12
  // moves it one up as well.
  int exponent = ((q + 52) * 78913) >> 18;
  for (int attempt = 0; attempt < 3; ++attempt) {
    Wide n = 0;
    if (!scaledRounded(m, q, kRounded - 1 - exponent, n)) {
      return false;
    }
    if (n < kPowers[kRounded]) {
      twelveDigits(static_cast<std::uint64_t>(n), d);
      d.exponent = exponent;
      return true;
    }
    ++exponent;
  }
  return false;
}

// "d.ddde±xx", as to_chars writes it, into digits and exponent.
Digits splitScientific(const char* text, const char* end, int keep) {
  Digits out{};
  const char* e = std::find(text, end, 'e');
  for (const char* p = text; p < e && out.count < keep; ++p) {
    if (*p != '.') {
      out.digit.at(static_cast<std::size_t>(out.count++)) = *p;
    }
  }
  int exponent = 0;
  std::from_chars(e + (e[1] == '+' ? 2 : 1), end, exponent);
  out.exponent = exponent;
  return out;
}

// Adds one at digit `count - 1`; a carry out of the front makes the digits
// 1 followed by zeros one power of ten up.
void roundUp(Digits& d) {
  for (int i = d.count - 1; i >= 0; --i) {
    char& c = d.digit.at(static_cast<std::size_t>(i));
    if (c != '9') {
      ++c;
      return;
    }
    c = '0';
  }
  d.digit[0] = '1';
  ++d.exponent;
}

// Keeps the first `keep` digits (1 <= keep <= count), rounding half away
// from zero by the next one.
void roundAt(Digits& d, int keep) {
  const bool up = keep < d.count && d.digit.at(static_cast<std::size_t>(keep)) >= '5';
  d.count = keep;
  if (up) {
    roundUp(d);
  }
}

// The same from the decimal expansion, for values the integers do not
// reach: the shortest digits that read back as the value decide, unless
// they are a 12-digit boundary themselves (a 13th digit 5 with nothing
// after it); then the exact expansion tells which side the value is on.
Digits roundedFromText(double magnitude) {
  char buffer[32];
  const auto shortest =
      std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
  Digits d = splitScientific(buffer, shortest.ptr, 17);
  if (d.count <= kRounded) {
    return d;
  }
  if (d.count == kRounded + 1 && d.digit[kRounded] == '5') {
    char exact[800];
    const auto end =
        std::to_chars(exact, exact + sizeof exact, magnitude, std::chars_format::scientific, 780);
    const Digits e = splitScientific(exact, end.ptr, kRounded + 1);
    const bool atOrAbove =
        std::equal(e.digit.begin(), e.digit.begin() + kRounded + 1, d.digit.begin());
    d.count = kRounded;
    if (atOrAbove) {
      roundUp(d);
    }
    return d;
  }
  roundAt(d, kRounded);
  return d;
}

}  // namespace

char* writeRealText(char* out, double value, int decimals) {
  decimals = std::clamp(decimals, 0, kMaxDecimals);
  if (value < 0.0) {
    *out++ = '-';
  }
  const double magnitude = std::fabs(value);

  // The digits kept and the power of ten of the first one; none for zero.
  Digits d{};
  if (magnitude != 0.0) {
    if (!roundedExactly(magnitude, d)) {
      d = roundedFromText(magnitude);
    }
    const int shown = d.exponent + decimals + 1;  // digits down to the last decimal
    if (shown > kShown) {
      roundAt(d, std::min(kShown, d.count));
    } else if (shown > 0) {
      roundAt(d, std::min(shown, d.count));
    } else if (shown == 0 && d.digit[0] >= '5') {
      d.digit[0] = '1';  // rounds up to one unit of the last decimal
      d.count = 1;
      d.exponent = -decimals;
    } else {
      d.count = 0;
    }
  }

  // Laid out from the highest power of ten shown: the digits kept, zeros
  // around them.
  const int top = d.count > 0 ? std::max(d.exponent, 0) : 0;
  for (int power = top; power >= -decimals; --power) {
    if (power == -1) {
      *out++ = '.';
    }
    const int index = d.exponent - power;
    *out++ = index >= 0 && index < d.count ? d.digit.at(static_cast<std::size_t>(index)) : '0';
  }
  return out;
}

char* writeIntegerText(char* out, long long value) {
  return std::to_chars(out, out + kMaxNumberText, value).ptr;
}

char* padToWidth(char* start, char* end, int width) {
  const auto size = end - start;
  if (size >= width) {
    return end;
  }
  const auto padding = width - size;
  std::memmove(start + padding, start, static_cast<std::size_t>(size));
  std::memset(start, ' ', static_cast<std::size_t>(padding));
  return end + padding;
}

namespace {

template <typename Write>
std::string padded(int width, Write write) {
  std::string text(kMaxNumberText + static_cast<std::size_t>(std::max(width, 0)), '\0');
  char* end = padToWidth(text.data(), write(text.data()), width);
  text.resize(static_cast<std::size_t>(end - text.data()));
  return text;
}

}  // namespace

std::string formatReal(double value, int width, int decimals) {
  return padded(width, [&](char* out) { return writeRealText(out, value, decimals); });
}

std::string formatInteger(long long value, int width) {
  return padded(width, [&](char* out) { return writeIntegerText(out, value); });
}

}  // namespace meldrok
