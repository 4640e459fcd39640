#include "console/number_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>

namespace meldrok {
namespace {

constexpr int kSignificantDigits = 11;

std::string padLeft(std::string text, int width) {
  if (static_cast<int>(text.size()) < width) {
    text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  }
  return text;
}

// Adds one unit at the last digit of `digits` (decimal digits only); returns
// true when the carry runs out of the front.
bool incrementDigits(std::string& digits) {
  for (std::size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return false;
    }
    digits[i] = '0';
  }
  return true;
}

// "d.ddd...e[+-]xx" as to_chars writes it: the digits and the exponent.
SignificantDigits splitScientific(std::string_view text) {
  const std::size_t e = text.find('e');
  SignificantDigits out;
  out.digits += text[0];
  if (e > 1) {
    out.digits += text.substr(2, e - 2);
  }
  int exponent = 0;
  for (const char c : text.substr(e + 2)) {
    exponent = exponent * 10 + (c - '0');
  }
  out.exponent = text[e + 1] == '-' ? -exponent : exponent;
  return out;
}

}  // namespace

SignificantDigits roundToSignificant(double magnitude) {
  // The shortest digits that read back as the value are several times
  // cheaper than the exact expansion, and rounding them to 11 digits gives
  // the same result unless they are exactly a tie at the 12th digit: only
  // then does the exact value decide.
  char buffer[64];
  auto result =
      std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
  SignificantDigits shortest =
      splitScientific(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
  std::string& digits = shortest.digits;
  constexpr auto kKept = static_cast<std::size_t>(kSignificantDigits);
  if (digits.size() == kKept + 1 && digits.back() == '5') {
    result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific,
                           kSignificantDigits - 1);
    return splitScientific(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
  }
  if (digits.size() > kKept) {
    const bool up = digits[kKept] >= '5';
    digits.resize(kKept);
    if (up && incrementDigits(digits)) {
      digits.insert(0, 1, '1');
      digits.pop_back();
      ++shortest.exponent;
    }
  } else {
    digits.append(kKept - digits.size(), '0');
  }
  return shortest;
}

std::string formatReal(double value, int width, int decimals) {
  const bool negative = value < 0.0;
  const double magnitude = std::fabs(value);
  decimals = decimals < 0 ? 0 : decimals;

  // The 11 significant digits and the power of ten of the first one.
  std::string whole = "0";
  std::string fraction;
  if (magnitude != 0.0) {
    const SignificantDigits rounded = roundToSignificant(magnitude);
    const std::string& digits = rounded.digits;
    const int wholeDigits = rounded.exponent + 1;
    if (wholeDigits >= static_cast<int>(digits.size())) {
      whole.assign(digits).append(static_cast<std::size_t>(wholeDigits) - digits.size(), '0');
    } else if (wholeDigits > 0) {
      whole.assign(digits, 0, static_cast<std::size_t>(wholeDigits));
      fraction.assign(digits, static_cast<std::size_t>(wholeDigits));
    } else {
      fraction.assign(static_cast<std::size_t>(-wholeDigits), '0').append(digits);
    }
  }

  // Round half away from zero at the last decimal shown.
  const auto shown = static_cast<std::size_t>(decimals);
  if (fraction.size() > shown) {
    const bool up = fraction[shown] >= '5';
    fraction.resize(shown);
    if (up && incrementDigits(fraction) && incrementDigits(whole)) {
      whole.insert(0, 1, '1');
    }
  } else {
    fraction.append(shown - fraction.size(), '0');
  }

  // Laid out once, padding first, so a long number costs one allocation.
  const std::size_t length =
      (negative ? 1 : 0) + whole.size() + (decimals > 0 ? 1 + fraction.size() : 0);
  const std::size_t padding = static_cast<std::size_t>(std::max(width, 0)) > length
                                  ? static_cast<std::size_t>(width) - length
                                  : 0;
  std::string text;
  text.reserve(padding + length);
  text.append(padding, ' ');
  if (negative) {
    text += '-';
  }
  text += whole;
  if (decimals > 0) {
    text += '.';
    text += fraction;
  }
  return text;
}

std::string formatInteger(long long value, int width) {
  return padLeft(std::to_string(value), width);
}

}  // namespace meldrok
