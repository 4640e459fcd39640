#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/session_recorder.h"

namespace meldrok {

// A line the session read (UTF-8, as it came after editing); `pause`: it
// only ended a pause.
struct AnswerLine {
  std::string text;
  bool pause = false;
};

// Takes down every line a session reads, and hands everything on.
class AnswerLog final : public SessionRecorder {
 public:
  explicit AnswerLog(SessionRecorder& next) : next_(next) {}

  void text(std::string_view utf8) override { next_.text(utf8); }
  void cleared() override { next_.cleared(); }
  void lineRead(std::string_view line, bool pause) override {
    if (lines_.size() < kMostLines) {
      lines_.push_back({std::string(line), pause});
    } else {
      overflowed_ = true;
    }
    next_.lineRead(line, pause);
  }
  // Every line read, unless there were more than a session could need.
  [[nodiscard]] std::vector<AnswerLine> lines() const {
    return overflowed_ ? std::vector<AnswerLine>{} : lines_;
  }

  // A dialogue with every repeat offer taken is some hundred lines.
  static constexpr std::size_t kMostLines = 2000;

 private:
  SessionRecorder& next_;
  std::vector<AnswerLine> lines_;
  bool overflowed_ = false;
};

// The lines a run that ended with `status` is taken back through: after a
// slip (a number that could not be read, a result out of range) every line
// before its last answer, so that the run stands at that answer's prompt
// again; after Ctrl+C every line; after any other end none.
std::vector<std::string> answersToReplay(const std::vector<AnswerLine>& lines, int status);

// The lines as keys typed: each ended with Enter.
std::string typedLines(const std::vector<std::string>& lines);

// The kept file's text for `answers`: a head naming the program's version,
// the lines, and an end that counts and sums them.
std::string keptText(const std::vector<std::string>& answers);
// The answers of a kept file's text; false with the reason (UTF-8) where it
// is damaged or of another version, so that none of it is replayed.
bool readKept(std::string_view text, std::vector<std::string>& answers, std::string& problem);

}  // namespace meldrok
