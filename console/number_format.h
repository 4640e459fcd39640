#pragma once

#include <string>

namespace meldrok {

// A real in fixed notation with `decimals` digits after the point (none and
// no point when 0), right-aligned in `width`; a longer text is given whole.
// The value is first rounded to 11 significant digits, then half away from
// zero at the last decimal shown.
std::string formatReal(double value, int width, int decimals);

// A whole number right-aligned in `width`, never cut.
std::string formatInteger(long long value, int width);

}  // namespace meldrok
