#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "console/charset.h"
#include "console/terminal.h"

namespace meldrok {

// Standard input and output of a POSIX process. The only place that touches
// termios and signals: the keyboard settings are saved once, changed only
// while a line is read, and restored on every way out (the destructor, a
// stop by Ctrl+Z). Ctrl+C, SIGTERM and SIGHUP become a RunTimeError at the
// next read, so the report and the restore happen in one place.
class PosixTerminal final : public Terminal {
 public:
  PosixTerminal();
  ~PosixTerminal() override;

  [[nodiscard]] bool liveKeyboard() const override { return keyboardIsTerminal_; }
  [[nodiscard]] bool utf8Keys() const override { return !converter_.active(); }
  void beginLine() override;
  void endLine() override;
  int readKey(int waitMs) override;
  void writeText(std::string_view utf8) override;
  void writeEcho(std::string_view keys) override;
  void clearScreen() override;
  void flush() override;
  void writeError(std::string_view message) override;

 private:
  bool fillInput(int waitMs);

  bool keyboardIsTerminal_;
  bool screenIsTerminal_;
  bool inputEnded_ = false;
  CharsetConverter converter_;
  std::string output_;
  std::array<char, 4096> input_{};
  std::size_t inputNext_ = 0;
  std::size_t inputEnd_ = 0;
};

}  // namespace meldrok
