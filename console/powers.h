#pragma once

#include <array>
#include <cstddef>

namespace meldrok {

// base^0 .. base^(N - 1) of an unsigned type: the tables of exact powers the
// number reading and writing work with.
template <typename Unsigned, std::size_t N>
constexpr std::array<Unsigned, N> powersOf(Unsigned base) {
  std::array<Unsigned, N> powers{};
  Unsigned value = 1;
  for (Unsigned& power : powers) {
    power = value;
    value *= base;  // past the last one it may wrap, unused
  }
  return powers;
}

}  // namespace meldrok
