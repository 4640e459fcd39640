#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "console/terminal/terminal.h"

namespace meldrok {

// Keys from a string, everything written into one transcript: what a pipe
// into the program and a file out of it would hold.
class ScriptedPort final : public TerminalPort {
 public:
  ScriptedPort(std::string keys, bool live) : keys_(std::move(keys)), live_(live) {}

  [[nodiscard]] Traits traits() const override { return {live_}; }
  void write(std::string_view bytes) override { transcript += bytes; }
  // Standard error is no terminal here: a hint is left out.
  void writeError(std::string_view bytes) override { errors += bytes; }
  int readKeys(std::string& keys, int /*waitMs*/) override {
    if (next_ >= keys_.size()) {
      return kEndOfInput;
    }
    keys += keys_.substr(next_);
    const auto got = static_cast<int>(keys_.size() - next_);
    next_ = keys_.size();
    return got;
  }
  bool keysWaiting() override { return next_ < keys_.size(); }
  [[nodiscard]] WindowSize windowSize() const override { return {}; }
  bool clear(std::string& pending) override {
    pending += '\f';
    return false;
  }
  void pagerRow(bool /*show*/) override {}

  std::string transcript;
  std::string errors;

 private:
  std::string keys_;
  std::size_t next_ = 0;
  bool live_;
};

class ScriptedTerminal final : public Terminal {
 public:
  explicit ScriptedTerminal(std::string keys = {}, bool live = false)
      : Terminal(std::make_unique<ScriptedPort>(std::move(keys), live)) {}

  // Everything written so far.
  [[nodiscard]] const std::string& transcript() {
    flush();
    return scripted().transcript;
  }
  [[nodiscard]] const std::string& errors() const { return scripted().errors; }

 private:
  [[nodiscard]] ScriptedPort& scripted() const { return static_cast<ScriptedPort&>(port()); }
};

}  // namespace meldrok
