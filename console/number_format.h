#pragma once

#include <string>

namespace meldrok {

// The most decimals a number is written with.
inline constexpr int kMaxDecimals = 4;

// Appends a real in fixed notation with `decimals` digits after the point
// (none and no point when 0; at most kMaxDecimals), a minus sign first for a
// negative value, right-aligned in `width` (a longer text is written whole).
// The exact binary value is rounded to 12 significant digits, then at the
// last decimal shown; if more than 11 significant digits would then show, to
// 11, the rest written as 0. Every rounding takes ties away from zero. A
// magnitude below 1e-11 is written as zeros; the value is within the range
// of the program's reals.
void appendReal(std::string& out, double value, int width, int decimals);

// A whole number in decimal, minus sign when negative, aligned the same way.
void appendInteger(std::string& out, long long value, int width);

// The real's text alone.
std::string formatReal(double value, int width, int decimals);

}  // namespace meldrok
