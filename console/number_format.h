#pragma once

#include <string>

namespace meldrok {

// A real in fixed notation with `decimals` digits after the point (none and
// no point when 0), right-aligned in `width`; a longer text is given whole.
// The value is first rounded to 11 significant digits, then half away from
// zero at the last decimal shown.
std::string formatReal(double value, int width, int decimals);

// A positive finite value rounded (correctly) to 11 significant digits:
// `digits` holds the 11 digits, the first one nonzero, and `exponent` the
// power of ten of the first one.
struct SignificantDigits {
  std::string digits;
  int exponent = 0;
};
SignificantDigits roundToSignificant(double magnitude);

// A whole number right-aligned in `width`, never cut.
std::string formatInteger(long long value, int width);

}  // namespace meldrok
