#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "base/real.h"
#include "checks/beam_count_search.h"
#include "checks/design_loads.h"
#include "checks/stresses.h"

namespace meldrok {

// The stresses of one section at point 3 (the junction of flange and web).
struct SectionStress {
  int section = 0;  // 1..10
  Real S3, t3, Sp;
};

// A profile the run announced, and what the screens computed with it.
struct CheckedProfile {
  std::int16_t row = 0;
  Real beamCount;
  bool bending = false;  // point 1: Smax
  Real Smax;
  bool shear = false;  // point 2: t2 and its design stress
  Real t2, Sp;
  std::size_t sectionCount = 0;  // point 3, in the order computed
  std::array<SectionStress, kMaxSections> sections{};
  // The candidate that the re-selection announcing this profile passed
  // over, and the earlier check it fails (kind none: it passed over none).
  BeamChoice passedOver;
  FailedCheck passedOverFails;
};

// How far the dialogue came: the value it asked for when it ended or
// stopped, and whether that value had been typed and rejected (the repeat
// question stood). Each value before it in the dialogue's order was
// accepted. `none`: it asked for nothing more.
struct DialogueProgress {
  enum class Value { method, Mmax, Qmax, sectionCount, sectionM, sectionQ, none };
  Value asking = Value::method;
  int section = 0;  // of sectionM and sectionQ: 1..10
  bool rejected = false;
};

// What a calculation shows, kept for its report: how far the dialogue came,
// and every profile announced (the first choice and each re-selection, at
// most one per check) with the values the screens computed for it, in the
// order of the screens.
struct CalculationLog {
  static constexpr std::size_t kMostProfiles = 2 + kMaxSections;

  // The dialogue came to its end, with every load accepted or left at a
  // repeat question (DesignLoads::continueFlag tells which).
  bool dialogueEnded = false;
  bool closingScreen = false;  // the run reached its last screen
  DialogueProgress dialogue;
  Real requiredWy;  // cm³: method 1's, before its first announcement
  std::size_t profileCount = 0;
  std::array<CheckedProfile, kMostProfiles> profiles{};

  void recordAnnouncement(std::int16_t row, Real beamCount) {
    if (profileCount < profiles.size()) {
      CheckedProfile& profile = profiles.at(profileCount++);
      profile = CheckedProfile{};
      profile.row = row;
      profile.beamCount = beamCount;
    }
  }
  void recordAsking(DialogueProgress::Value value, int section = 0) {
    dialogue = {value, section, false};
  }
  void recordRejected() { dialogue.rejected = true; }
  void recordRequiredModulus(Real Wy) { requiredWy = Wy; }
  // The profile the values computed now belong to.
  CheckedProfile* current() { return profileCount == 0 ? nullptr : &profiles.at(profileCount - 1); }
  void recordBending(Real Smax) {
    if (CheckedProfile* p = current()) {
      p->bending = true;
      p->Smax = Smax;
    }
  }
  void recordShear(Real t2, Real Sp) {
    if (CheckedProfile* p = current()) {
      p->shear = true;
      p->t2 = t2;
      p->Sp = Sp;
    }
  }
  void recordPassedOver(const BeamChoice& candidate, const FailedCheck& fails) {
    if (CheckedProfile* p = current()) {
      p->passedOver = candidate;
      p->passedOverFails = fails;
    }
  }
  void recordSection(int i, Real S3, Real t3, Real Sp) {
    if (CheckedProfile* p = current(); p != nullptr && p->sectionCount < p->sections.size()) {
      p->sections.at(p->sectionCount++) = SectionStress{i, S3, t3, Sp};
    }
  }
};

}  // namespace meldrok
