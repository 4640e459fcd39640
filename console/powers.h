#pragma once

#include <array>
#include <cstddef>

namespace meldrok {

// base^0 .. base^(N - 1): the tables of powers the number reading and
// writing work with. Exact for an unsigned type (past the last one it may
// wrap, unused); for doubles exact up to 10^22, each later one the
// previous one times ten, rounded.
template <typename Number, std::size_t N>
constexpr std::array<Number, N> powersOf(Number base) {
  std::array<Number, N> powers{};
  Number value = 1;
  for (Number& power : powers) {
    power = value;
    value *= base;
  }
  return powers;
}

// 10^0 .. 10^27 as doubles: 10^22 is the last a double holds exactly.
inline constexpr auto kTensAsDoubles = powersOf<double, 28>(10.0);

}  // namespace meldrok
