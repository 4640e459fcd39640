#include "console/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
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

}  // namespace

std::string formatReal(double value, int width, int decimals) {
  const bool negative = value < 0.0;
  const double magnitude = std::fabs(value);
  decimals = decimals < 0 ? 0 : decimals;

  // The 11 significant digits and the power of ten of the first one.
  std::string whole = "0";
  std::string fraction;
  if (magnitude != 0.0) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                      std::chars_format::scientific, kSignificantDigits - 1);
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const auto e = text.find('e');
    std::string digits;
    digits += text[0];
    digits += text.substr(2, e - 2);
    const int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
    const int wholeDigits = exponent + 1;
    if (wholeDigits >= static_cast<int>(digits.size())) {
      whole = digits + std::string(static_cast<std::size_t>(wholeDigits) - digits.size(), '0');
    } else if (wholeDigits > 0) {
      whole = digits.substr(0, static_cast<std::size_t>(wholeDigits));
      fraction = digits.substr(static_cast<std::size_t>(wholeDigits));
    } else {
      fraction = std::string(static_cast<std::size_t>(-wholeDigits), '0') + digits;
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

  std::string text = negative ? "-" : "";
  text += whole;
  if (decimals > 0) {
    text += '.';
    text += fraction;
  }
  return padLeft(std::move(text), width);
}

std::string formatInteger(long long value, int width) {
  return padLeft(std::to_string(value), width);
}

}  // namespace meldrok
