#pragma once

#include <cmath>
#include <compare>
#include <cstdint>
#include <cstring>

#include "base/run_time_error.h"

namespace meldrok {

// Largest magnitude of the program's real type; the number reader accepts it
// and any arithmetic result beyond it is a floating-point overflow.
inline constexpr double kRealMax = 1.7e38;

// A physical quantity. Every arithmetic step is checked, so an overflow, a
// division by zero or a square root of a negative ends the run at the step
// where it happens, with the same code on every platform.
class Real {
 public:
  constexpr Real() = default;
  constexpr Real(double value) : value_(value) {}  // NOLINT(google-explicit-constructor)

  [[nodiscard]] constexpr double value() const { return value_; }

  friend Real operator+(Real a, Real b) { return checked(a.value_ + b.value_); }
  friend Real operator-(Real a, Real b) { return checked(a.value_ - b.value_); }
  friend Real operator*(Real a, Real b) { return checked(a.value_ * b.value_); }
  friend Real operator/(Real a, Real b) {
    if (b.value_ == 0.0) {
      throw RunTimeError(kDivisionByZero);
    }
    return checked(a.value_ / b.value_);
  }
  friend constexpr auto operator<=>(Real a, Real b) = default;  // NOLINT(modernize-use-nullptr)
  friend constexpr bool operator==(Real a, Real b) = default;

 private:
  static Real checked(double result) {
    if (!(std::fabs(result) <= kRealMax)) {
      throw RunTimeError(kFloatOverflow);
    }
    return result;
  }

  double value_ = 0.0;
};

inline Real sqrt(Real x) {
  if (x.value() < 0.0) {
    throw RunTimeError(kInvalidFloatOperation);
  }
  return std::sqrt(x.value());
}

inline Real abs(Real x) {
  return std::fabs(x.value());
}

// A double's bits, and a double from its bits (std::bit_cast, which not
// every standard library of the program's builds has).
inline std::uint64_t bitsOf(double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}
inline double doubleOf(std::uint64_t bits) {
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// The whole part (the fraction dropped towards zero).
inline Real trunc(Real x) {
  return std::trunc(x.value());
}

}  // namespace meldrok
