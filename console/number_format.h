#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace meldrok {

// The most decimals a number is written with.
inline constexpr int kMaxDecimals = 30;

// A number's text without padding, in a buffer of its own (no allocation).
struct NumberText {
  std::array<char, 352> chars{};  // any double: 309 whole digits, the point, the decimals
  std::size_t size = 0;
  [[nodiscard]] std::string_view view() const { return {chars.data(), size}; }
};

// A real in fixed notation with `decimals` digits after the point (none and
// no point when 0), a minus sign first for a negative value. The exact
// binary value is rounded to 12 significant digits, then at the last
// decimal shown; if more than 11 significant digits would then show, to 11,
// the rest written as 0. Every rounding takes ties away from zero.
NumberText realText(double value, int decimals);

// A whole number in decimal, minus sign when negative.
NumberText integerText(long long value);

// The same right-aligned in `width` (a longer text is given whole).
std::string formatReal(double value, int width, int decimals);
std::string formatInteger(long long value, int width);

}  // namespace meldrok
