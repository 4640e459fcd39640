#include "console/number_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace meldrok {
namespace {

constexpr int kRounded = 12;  // significant digits of the first rounding
constexpr int kShown = 11;    // the most significant digits written

// A positive value as d.ddd × 10^exponent.
struct Digits {
  std::array<char, 20> digit{};
  int count = 0;
  int exponent = 0;
};

// "d.ddde±xx", as to_chars writes it, into digits and exponent.
Digits splitScientific(const char* text, const char* end, int keep) {
  Digits out;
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

// The exact binary value rounded to 12 significant digits, ties away from
// zero. The shortest digits that read back as the value decide, and cost a
// fraction of the exact expansion: a 12-digit boundary lies closer to them
// than to the value only if they are that boundary itself, a 13th digit 5
// with nothing after it. Then the exact expansion tells which side the
// value is on.
Digits roundedDigits(double magnitude) {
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
    // At or above the boundary: up. Below it the exact digits differ.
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

NumberText realText(double value, int decimals) {
  decimals = std::clamp(decimals, 0, kMaxDecimals);
  NumberText text;
  char* out = text.chars.data();
  if (value < 0.0) {
    *out++ = '-';
  }
  const double magnitude = std::fabs(value);

  // The digits kept and the power of ten of the first one; none for zero.
  Digits d;
  if (magnitude != 0.0) {
    d = roundedDigits(magnitude);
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

  // Laid out digit by digit from the highest power of ten shown.
  const auto digitAt = [&d](int power) {
    const int index = d.exponent - power;
    return index >= 0 && index < d.count ? d.digit.at(static_cast<std::size_t>(index)) : '0';
  };
  const int top = d.count > 0 ? std::max(d.exponent, 0) : 0;
  for (int power = top; power >= -decimals; --power) {
    if (power == -1) {
      *out++ = '.';
    }
    *out++ = digitAt(power);
  }
  text.size = static_cast<std::size_t>(out - text.chars.data());
  return text;
}

NumberText integerText(long long value) {
  NumberText text;
  const auto end = std::to_chars(text.chars.data(), text.chars.data() + text.chars.size(), value);
  text.size = static_cast<std::size_t>(end.ptr - text.chars.data());
  return text;
}

namespace {

std::string padded(std::string_view text, int width) {
  std::string out;
  if (static_cast<int>(text.size()) < width) {
    out.assign(static_cast<std::size_t>(width) - text.size(), ' ');
  }
  out += text;
  return out;
}

}  // namespace

std::string formatReal(double value, int width, int decimals) {
  return padded(realText(value, decimals).view(), width);
}

std::string formatInteger(long long value, int width) {
  return padded(integerText(value).view(), width);
}

}  // namespace meldrok
