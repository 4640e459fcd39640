#pragma once

#include <cmath>
#include <compare>
#include <limits>

#include "base/real.h"
#include "catalogue/catalogue.h"
#include "checks/design_loads.h"

namespace meldrok {

// A value worked out only to test a candidate: where the real type's check
// would end the run, the value becomes NaN instead, which passes no test.
class TrialReal {
 public:
  constexpr TrialReal() = default;
  constexpr TrialReal(double value) : value_(value) {}        // NOLINT(google-explicit-constructor)
  constexpr TrialReal(Real value) : value_(value.value()) {}  // NOLINT(google-explicit-constructor)

  [[nodiscard]] constexpr double value() const { return value_; }

  friend TrialReal operator+(TrialReal a, TrialReal b) { return kept(a.value_ + b.value_); }
  friend TrialReal operator-(TrialReal a, TrialReal b) { return kept(a.value_ - b.value_); }
  friend TrialReal operator*(TrialReal a, TrialReal b) { return kept(a.value_ * b.value_); }
  friend TrialReal operator/(TrialReal a, TrialReal b) {
    return b.value_ == 0.0 ? kFailed : kept(a.value_ / b.value_);
  }
  friend constexpr auto operator<=>(TrialReal a,
                                    TrialReal b) = default;  // NOLINT(modernize-use-nullptr)
  friend constexpr bool operator==(TrialReal a, TrialReal b) = default;

 private:
  static constexpr double kFailed = std::numeric_limits<double>::quiet_NaN();
  static TrialReal kept(double result) { return std::fabs(result) <= kRealMax ? result : kFailed; }

  double value_ = 0.0;
};

inline TrialReal sqrt(TrialReal x) {
  return x.value() < 0.0 ? std::numeric_limits<double>::quiet_NaN() : std::sqrt(x.value());
}

// The stresses of the screens, MPa, each worked out in its screen's order:
// with Real for a screen, with TrialReal to test a candidate.

// Point 1, the outer fibre: Mmax (kN·m) over Wy (cm³) of each beam.
template <typename Number>
Number maxNormalStress(Number Mmax, Number Wy, Number beamCount) {
  return beamCount == 1 ? Mmax / Wy * 1000 : Mmax / beamCount / Wy * 1000;
}

// Point 2, the neutral axis: the shear stress and its design stress by the
// third strength theory (no normal stress there).
template <typename Number = Real>
struct ShearStress {
  Number t2;
  Number Sp;
};

template <typename Number>
ShearStress<Number> shearStressAtAxis(Number Qmax, Number Sy0, Number bz, Number Iy,
                                      Number beamCount) {
  const Number t2 = Qmax * Sy0 / bz / Iy * 100 / beamCount;
  return {t2, sqrt(4 * t2 * t2)};
}

// Point 3, the junction of flange and web; Sy1 (cm³) is the static moment
// of one flange.
template <typename Number>
Number normalStressAtJunction(Number M, Number Iy, Number h, Number t, Number beamCount) {
  const Number flange = t / 10;
  const Number half = h / 2;
  const Number arm = half - flange;
  return M / Iy * arm * 1000 / beamCount;
}

template <typename Number>
Number flangeStaticMoment(Number b, Number h, Number t) {
  const Number flange = t / 10;
  const Number halfArm = (h - flange) / 2;
  return b * t / 10 * halfArm;
}

template <typename Number>
Number shearStressAtJunction(Number Q, Number Sy1, Number bz, Number Iy, Number beamCount) {
  return Q * Sy1 / bz / Iy * 100 / beamCount;
}

template <typename Number>
Number junctionDesignStress(Number S3, Number t3) {
  const Number shearPart = 4 * t3 * t3;
  const Number normalPart = S3 * S3;
  return sqrt(normalPart + shearPart);
}

template <typename Number = Real>
struct JunctionStress {
  Number S3;
  Number t3;
  Number Sp;
};

// All three at point 3 of a catalogue row under a section's M and Q.
template <typename Number>
JunctionStress<Number> junctionStressOf(Number M, Number Q, const BeamProfile& p,
                                        Number beamCount) {
  JunctionStress<Number> stress;
  stress.S3 = normalStressAtJunction<Number>(M, p.Iy, p.h, p.t, beamCount);
  const auto Sy1 = flangeStaticMoment<Number>(p.b, p.h, p.t);
  stress.t3 = shearStressAtJunction<Number>(Q, Sy1, p.bz, p.Iy, beamCount);
  stress.Sp = junctionDesignStress(stress.S3, stress.t3);
  return stress;
}

// The first check that a catalogue row carrying the loads on `beamCount`
// beams fails of those a calculation ran before one of its re-selections,
// in their order: bending at point 1 (strictly below the limit, as the
// first choice's count always is); after the shear check (`shear`), shear
// at point 2; and sections 1 to `sections` at point 3. Worked out without
// ending the run, with the values of that check.
struct FailedCheck {
  enum class Kind { none, bending, shear, section } kind = Kind::none;
  int section = 0;   // for a section: j
  TrialReal Smax;    // bending
  TrialReal t2;      // shear
  TrialReal S3, t3;  // a section
  TrialReal Sp;      // shear and a section
};

FailedCheck firstFailedCheckBefore(const DesignLoads& loads, const BeamProfile& p, Real beamCount,
                                   bool shear, int sections);

inline bool passesChecksBefore(const DesignLoads& loads, const BeamProfile& p, Real beamCount,
                               bool shear, int sections) {
  return firstFailedCheckBefore(loads, p, beamCount, shear, sections).kind ==
         FailedCheck::Kind::none;
}

}  // namespace meldrok
