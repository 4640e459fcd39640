#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "terminal/keys.h"

namespace meldrok {

// The keyboard line editor in the shape of a feed loop: start a line, feed it
// one key at a time (or kNoKey, kEndOfInput, kResumed) and learn whether the
// line goes on, is complete, or the input has ended. It keeps the line and
// the echo a live terminal should show, and knows nothing of where the keys
// come from, so a terminal, a pipe and a test script share it.
class LineEditor {
 public:
  static constexpr std::size_t kMaxCharacters = 126;

  enum class Result { more, line, ended };

  // `utf8`: a non-ASCII character is a whole UTF-8 sequence; otherwise every
  // byte from 0x80 up is one character of an 8-bit set. `terminal`: the keys
  // are typed at a terminal and echoed as they come; otherwise they come
  // from a file and nothing is echoed.
  LineEditor(bool utf8, bool terminal) : keys_(utf8, terminal), utf8_(utf8), echo_(terminal) {}

  // Begins a new, empty line whose first character goes to `column` of a
  // window `width` columns wide (0: not known, or a terminal that cannot move
  // its cursor up; the echo then only ever steps back within a row). A column
  // equal to the width means the row is full and the next character wraps.
  void start(int column = 0, int width = 0);

  Result feed(int key);

  // Milliseconds to wait for the next key, or -1 for as long as it takes.
  [[nodiscard]] int waitMs() const { return keys_.waitMs(); }

  [[nodiscard]] const std::string& line() const { return line_; }

  // The echo since the last call.
  std::string takeEcho();

  // Rows the cursor went down from the row the line began in (after Enter,
  // it stands at the start of the row below the line).
  [[nodiscard]] int rowsDown() const { return row_; }

 private:
  void apply(const Key& key);
  void append(std::string_view character);
  void eraseLast();
  void eraseAll();
  void putCell();
  void redraw();

  KeyDecoder keys_;
  bool utf8_;
  bool echo_;
  std::string line_;
  std::size_t characters_ = 0;
  std::string echoText_;
  bool lineDone_ = false;
  // Where the cursor is, relative to the start of the line: the row below
  // the first, the column, and whether the last cell of the row is filled
  // with the cursor waiting there to wrap.
  int startColumn_ = 0;
  int width_ = 0;
  int row_ = 0;
  int column_ = 0;
  bool pendingWrap_ = false;
};

}  // namespace meldrok
