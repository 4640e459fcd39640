#include "console/number_format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace meldrok {
namespace {

constexpr int kRounded = 12;  // significant digits of the first rounding
constexpr int kShown = 11;    // the most significant digits written
// More than a double from 1e-11 up has: its decimal digits come exactly.
constexpr int kExactDigits = 99;

// Keeps the first `count` of `digits` (the first at 10^exponent), the rest
// rounded half away from zero; a carry past the first moves it one up.
void roundTo(std::string& digits, int& exponent, int count) {
  const auto kept = static_cast<std::size_t>(count);
  const bool up = kept < digits.size() && digits[kept] >= '5';
  digits.resize(kept);
  for (std::size_t i = kept; up && i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return;
    }
    digits[i] = '0';
  }
  if (up) {
    digits.insert(digits.begin(), '1');
    digits.pop_back();
    ++exponent;
  }
}

}  // namespace

void appendReal(std::string& out, double value, int width, int decimals) {
  decimals = std::clamp(decimals, 0, kMaxDecimals);
  // The exact value's significant digits, the first at 10^exponent; below
  // 1e-11 nothing survives the rounding at the fourth decimal.
  std::string digits;
  int exponent = 0;
  if (const double magnitude = std::fabs(value); magnitude >= 1e-11) {
    std::array<char, kExactDigits + 16> text{};
    std::snprintf(text.data(), text.size(), "%.*e", kExactDigits, magnitude);
    digits = text[0] + std::string(text.data() + 2, kExactDigits);
    exponent = std::atoi(std::strchr(text.data(), 'e') + 1);
    roundTo(digits, exponent, kRounded);
    // Then at the last decimal, and never more than kShown digits; a value
    // one place below it may still round up to one unit of it.
    const int shown = exponent + decimals + 1;
    if (shown < 0) {
      digits.clear();
    } else {
      if (shown == 0) {
        digits.insert(digits.begin(), '0');
        ++exponent;
      }
      roundTo(digits, exponent, std::clamp(shown, 1, kShown));
    }
  }
  // Laid out around the point, zeros where no digit was kept.
  std::string text = value < 0.0 ? "-" : "";
  for (int place = std::max(exponent, 0); place >= -decimals; --place) {
    if (place == -1) {
      text += '.';
    }
    const int at = exponent - place;
    text += at >= 0 && static_cast<std::size_t>(at) < digits.size() ? digits[at] : '0';
  }
  out.append(static_cast<std::size_t>(std::max(width - static_cast<int>(text.size()), 0)), ' ');
  out += text;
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
