#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "terminal/terminal.h"
#include "terminal/terminal_port.h"

namespace meldrok {

// Keys from a string, everything written into one transcript: what a pipe
// into the program and a file out of it would hold.
class ScriptedPort final : public TerminalPort {
 public:
  ScriptedPort(std::string keys, bool live) : keys_(std::move(keys)), live_(live) {}

  [[nodiscard]] Traits traits() const override { return {.liveKeyboard = live_}; }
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
      : ScriptedTerminal(new ScriptedPort(std::move(keys), live)) {}

  // Everything written so far.
  [[nodiscard]] const std::string& transcript() {
    flush();
    return port_.transcript;
  }
  [[nodiscard]] const std::string& errors() const { return port_.errors; }

 private:
  // The terminal owns the port; the test reads what it took down.
  explicit ScriptedTerminal(ScriptedPort* port)
      : Terminal(std::unique_ptr<TerminalPort>(port)), port_(*port) {}

  ScriptedPort& port_;
};

}  // namespace meldrok
