#pragma once

#include <string>
#include <string_view>

#include "console/terminal/keys.h"

namespace meldrok {

// The keyboard and the screen as the console operations need them. Each
// platform has one implementation, the only code that touches terminal
// settings and signals; a scripted one stands in for it in tests.
class Terminal {
 public:
  Terminal() = default;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;
  virtual ~Terminal() = default;

  // The keyboard is a live terminal: keys are echoed as they are typed and an
  // Esc waits a moment for the rest of a key sequence. Otherwise a finished
  // line is echoed whole.
  [[nodiscard]] virtual bool liveKeyboard() const = 0;
  // Keys arrive in UTF-8; otherwise in an 8-bit set, a byte a character.
  [[nodiscard]] virtual bool utf8Keys() const = 0;
  // Key bytes as UTF-8 text (for a report).
  [[nodiscard]] virtual std::string keysAsUtf8(std::string_view keys) const = 0;
  // For the echo of a live keyboard: the cursor's column (the width itself
  // when the row is full) and the window's width, or 0 when the echo may
  // only step back within a row.
  [[nodiscard]] virtual int column() const = 0;
  [[nodiscard]] virtual int width() const = 0;

  // The next key byte; kEndOfInput; kNoKey when `waitMs` (>= 0) passed with
  // nothing; kResumed after a stop, when the screen has been written again
  // up to the prompt. Output is flushed first whenever the system is asked.
  virtual int readKey(int waitMs) = 0;
  // A live keyboard line ended with Enter, its echo `rows` rows below the
  // row it began in.
  virtual void lineEntered(std::string_view keys, int rows) = 0;

  // Program text, UTF-8; converted to the screen's character set.
  virtual void writeText(std::string_view utf8) = 0;
  // Key bytes as they came, unconverted: the echo of a live keyboard, or a
  // line read from a file written after its prompt.
  virtual void writeKeys(std::string_view keys) = 0;
  virtual void clearScreen() = 0;
  // Everything written so far, out; a failed write ends the run.
  virtual void flush() = 0;
  // A report line on standard error (UTF-8, converted like the screen's
  // text), after the screen output is flushed; never fails. `hint` is a line
  // for a person reading it, left out where standard error is no terminal.
  virtual void writeError(std::string_view message, std::string_view hint = {}) = 0;
  // The run has ended with `status`, everything flushed.
  virtual void finish(int /*status*/) {}
  // A file to remove should the process crash (a signal of a fault, an
  // abort), when nothing else can complete or remove it; empty: none.
  virtual void removeIfCrashed(const std::string& /*path*/) {}
};

}  // namespace meldrok
