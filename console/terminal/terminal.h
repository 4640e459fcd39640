#pragma once

#include <cstddef>
#include <string_view>

#include "console/keys.h"

namespace meldrok {

// The platform's keyboard and screen, as the console operations need them.
// One implementation a platform owns every terminal setting and signal; a
// scripted one stands in for it in tests.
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
  // For the echo of a live keyboard: the cursor's column (the width itself
  // when the row is full) and the window's width, or 0 when the echo may
  // only step back within a row.
  [[nodiscard]] virtual int column() const = 0;
  [[nodiscard]] virtual int width() const = 0;

  // The next key byte; kEndOfInput; kNoKey when `waitMs` (>= 0) passed with
  // nothing; kResumed after a stop, when the prompt has been written again on
  // a fresh line. Output is flushed first whenever the system is asked.
  virtual int readKey(int waitMs) = 0;
  // A live keyboard line ended with Enter, its echo `rows` rows below the
  // row it began in.
  virtual void lineEntered(int rows) = 0;

  // Program text, UTF-8; converted to the screen's character set.
  virtual void writeText(std::string_view utf8) = 0;
  // Where `size` bytes of program text can be laid out in place when they
  // go to the screen as they are; then textWritten(end). Null where the text
  // has to take writeText (it is converted, or paged).
  virtual char* textSpace(std::size_t /*size*/) { return nullptr; }
  virtual void textWritten(const char* /*end*/) {}
  // Echo of keys, written as they came.
  virtual void writeEcho(std::string_view keys) = 0;
  virtual void clearScreen() = 0;
  // Everything written so far, out; a failed write ends the run.
  virtual void flush() = 0;
  // A report on standard error (UTF-8, converted like the screen's text),
  // after the screen output is flushed; never fails.
  virtual void writeError(std::string_view message) = 0;
};

}  // namespace meldrok
