#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/line_editor.h"
#include "console/real.h"
#include "console/terminal.h"

namespace meldrok {

// The console operations every screen and answer goes through.
class Console {
 public:
  explicit Console(Terminal& terminal) : terminal_(terminal), editor_(terminal.utf8Keys()) {}

  void clearScreen() { terminal_.clearScreen(); }
  void writeText(std::string_view text) { terminal_.writeText(text); }
  void endLine() { terminal_.writeText("\n"); }
  void writeReal(Real value, int width, int decimals);
  void writeInteger(int value, int width);
  void writeChar(char c) { terminal_.writeText(std::string_view(&c, 1)); }
  // Everything written, out to the screen.
  void flush() { terminal_.flush(); }
  // A report line on standard error, after the screen is flushed.
  void writeError(std::string_view message) { terminal_.writeError(message); }

  // The first number on the next line that is not blank; run-time error 106
  // when it is no number of the kind or the input has ended.
  std::int16_t readInteger();
  Real readReal();
  // Drops what is left of the line the last number came from.
  void skipRestOfLine() { pos_ = editor_.line().size(); }
  // Reads one line and ignores it; returns at once at the end of input.
  void pause();

 private:
  bool readLine();
  std::string_view nextToken();

  Terminal& terminal_;
  LineEditor editor_;
  std::size_t pos_ = 0;  // where the next number is looked for in the last line
};

}  // namespace meldrok
