#pragma once

#include <cstddef>
#include <string>

namespace meldrok {

// The most decimals a number is written with.
inline constexpr int kMaxDecimals = 30;
// Room a number's text needs, padding aside: any double has at most 309
// whole digits, and the writer may fill up to 16 bytes past its end.
inline constexpr std::size_t kMaxNumberText = 368;

// Writes a real in fixed notation with `decimals` digits after the point
// (none and no point when 0), a minus sign first for a negative value,
// right-aligned in `width` (a longer text is written whole), at `out`
// (kMaxNumberText bytes of room and the width); gives the end. The exact
// binary value is rounded to 12 significant digits, then at the last decimal
// shown; if more than 11 significant digits would then show, to 11, the rest
// written as 0. Every rounding takes ties away from zero.
char* writeReal(char* out, double value, int width, int decimals);

// A whole number in decimal, minus sign when negative, aligned the same way.
char* writeInteger(char* out, long long value, int width);

// The same as strings (for tests and for text written once).
std::string formatReal(double value, int width, int decimals);
std::string formatInteger(long long value, int width);

}  // namespace meldrok
