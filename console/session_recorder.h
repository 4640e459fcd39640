#pragma once

#include <string_view>

namespace meldrok {

// What the screens of a session show, as a report takes it down: the same
// stream a non-terminal screen gets, in events.
class SessionRecorder {
 public:
  SessionRecorder() = default;
  SessionRecorder(const SessionRecorder&) = delete;
  SessionRecorder& operator=(const SessionRecorder&) = delete;
  virtual ~SessionRecorder() = default;

  // Program text, UTF-8.
  virtual void text(std::string_view utf8) = 0;
  // The screen was cleared.
  virtual void cleared() = 0;
  // A line read from the keyboard as it came (after editing); `pause` when
  // it only ended a pause.
  virtual void lineRead(std::string_view line, bool pause) = 0;
};

}  // namespace meldrok
