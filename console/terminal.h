#pragma once

#include <string_view>

namespace meldrok {

// The platform's keyboard and screen, as the console operations need them.
// One implementation a platform owns every terminal setting and signal; a
// scripted one stands in for it in tests.
class Terminal {
 public:
  static constexpr int kEndOfInput = -1;
  static constexpr int kNoKey = -2;  // nothing arrived within the wait

  Terminal() = default;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;
  virtual ~Terminal() = default;

  // The keyboard is a live terminal: keys are echoed as they are typed.
  // Otherwise a finished line is echoed whole.
  [[nodiscard]] virtual bool liveKeyboard() const = 0;
  // Keys arrive in UTF-8; otherwise in an 8-bit set, a byte a character.
  [[nodiscard]] virtual bool utf8Keys() const = 0;

  // Brackets the reading of one line: keys one by one, no echo of their own.
  virtual void beginLine() = 0;
  virtual void endLine() = 0;

  // The next key byte, kEndOfInput, or kNoKey when `waitMs` (>= 0) passed.
  // Output is flushed first.
  virtual int readKey(int waitMs) = 0;

  // Program text, UTF-8; converted to the screen's character set.
  virtual void writeText(std::string_view utf8) = 0;
  // Echo of keys, written as they came.
  virtual void writeEcho(std::string_view keys) = 0;
  virtual void clearScreen() = 0;
  virtual void flush() = 0;
  // A report on standard error (UTF-8, converted like the screen's text),
  // after the screen output is flushed.
  virtual void writeError(std::string_view message) = 0;
};

// Restores the keyboard after a line however the reading ends.
class LineMode {
 public:
  explicit LineMode(Terminal& terminal) : terminal_(terminal) { terminal_.beginLine(); }
  LineMode(const LineMode&) = delete;
  LineMode& operator=(const LineMode&) = delete;
  ~LineMode() { terminal_.endLine(); }

 private:
  Terminal& terminal_;
};

}  // namespace meldrok
