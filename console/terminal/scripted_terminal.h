#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "console/terminal/terminal.h"

namespace meldrok {

// Keys from a string, everything written into one transcript: what a pipe
// into the program and a file out of it would hold.
class ScriptedTerminal final : public Terminal {
 public:
  explicit ScriptedTerminal(std::string keys, bool live = false)
      : keys_(std::move(keys)), live_(live) {}

  [[nodiscard]] bool liveKeyboard() const override { return live_; }
  [[nodiscard]] bool utf8Keys() const override { return true; }
  [[nodiscard]] std::string keysAsUtf8(std::string_view keys) const override {
    return std::string(keys);
  }
  [[nodiscard]] int column() const override { return 0; }
  [[nodiscard]] int width() const override { return 0; }
  int readKey(int /*waitMs*/) override {
    if (next_ >= keys_.size()) {
      return kEndOfInput;
    }
    return static_cast<unsigned char>(keys_[next_++]);
  }
  void lineEntered(std::string_view /*keys*/, int /*rows*/) override {}
  void writeText(std::string_view utf8) override { transcript_ += utf8; }
  void writeKeys(std::string_view keys) override { transcript_ += keys; }
  void clearScreen() override { transcript_ += '\f'; }
  void flush() override {}
  // Standard error is no terminal here: a hint is left out.
  void writeError(std::string_view message, std::string_view /*hint*/) override {
    errors_ += message;
  }

  [[nodiscard]] const std::string& transcript() const { return transcript_; }
  [[nodiscard]] const std::string& errors() const { return errors_; }

 private:
  std::string keys_;
  std::size_t next_ = 0;
  bool live_;
  std::string transcript_;
  std::string errors_;
};

}  // namespace meldrok
