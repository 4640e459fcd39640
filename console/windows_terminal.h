#pragma once

#include <string>
#include <string_view>

#include "console/terminal.h"

namespace meldrok {

// Standard input and output of a Windows process. The only place that
// touches the console: its input mode is changed only while a line is read
// and restored on every way out; Ctrl+C and Ctrl+Break become a
// RunTimeError at the next read. A console screen gets UTF-16 through
// WriteConsoleW; a pipe or file gets the UTF-8 bytes as they are.
class WindowsTerminal final : public Terminal {
 public:
  WindowsTerminal();
  ~WindowsTerminal() override;

  [[nodiscard]] bool liveKeyboard() const override { return keyboardIsConsole_; }
  [[nodiscard]] bool utf8Keys() const override { return true; }
  void beginLine() override;
  void endLine() override;
  int readKey(int waitMs) override;
  void writeText(std::string_view utf8) override;
  void writeEcho(std::string_view keys) override;
  void clearScreen() override;
  void flush() override;
  void writeError(std::string_view message) override;

 private:
  bool readConsoleKeys(int waitMs);
  bool readStream();
  void checkInterrupt() const;

  void* input_;
  void* output_;
  void* error_;
  bool keyboardIsConsole_;
  bool screenIsConsole_;
  bool errorIsConsole_;
  bool inputIsPipe_ = false;
  bool inputEnded_ = false;
  bool lineMode_ = false;
  unsigned long savedMode_ = 0;
  wchar_t highSurrogate_ = 0;
  std::string pending_;  // key bytes read but not yet taken
  std::size_t pendingNext_ = 0;
  std::string screen_;
};

}  // namespace meldrok
