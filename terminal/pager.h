#pragma once

#include <deque>
#include <string>
#include <string_view>

#include "terminal/screen_rows.h"

namespace meldrok {

class Terminal;

// Stops like `more` before text would scroll a row nobody has had a chance
// to read off the top of the window, and waits for a key. A line end is held
// back until it is known whether text follows it (then it may stop before
// that line) or the keyboard is read: then it only opens the row the answer
// goes in, and stops nothing on a screen that fills the window exactly.
// Keys typed ahead win: with keys waiting it never stops. At its prompt,
// Enter or Space goes on and is taken; any other key goes on and is left for
// the prompt it was typed for, and so are keys that arrive together (a
// paste). It also remembers what the window shows, to write it again after the
// program was stopped.
class Pager {
 public:
  Pager(Terminal& terminal, bool utf8Keys) : terminal_(terminal), utf8Keys_(utf8Keys) {}

  void resize(int rows, int columns) { rows_.resize(rows, columns); }
  [[nodiscard]] int columns() const { return rows_.columns(); }
  // The cursor's column once everything written so far is shown.
  [[nodiscard]] int column() const;

  // Program text, UTF-8.
  void write(std::string_view utf8);
  // The keyboard is about to be read: what is held goes out, a prompt
  // written before the read being text like any other.
  void beforeRead();
  // Everything held goes out, with no stop (a clearing or the end follows).
  void releaseAll();
  // The window was cleared (`blank`), or a line end stood in for that.
  void cleared(bool blank);
  // A keyboard line, UTF-8, ended with Enter `rows` rows below its start.
  void lineEntered(std::string_view utf8, int rows);
  // The keyboard was read: everything on the window counts as seen.
  void seen() { rows_.seen(); }
  // After the program was stopped and continued, at a read: the window
  // written again with what it held, up to the prompt of the read.
  void redraw() { writeAgain(false); }

 private:
  struct Line {
    std::string text;
    std::size_t characters = 0;
  };

  void closeLine();
  // Lets the first `count` held lines through; with `textFollows`, it stops
  // before any whose line end would hide unread text.
  void releaseHeld(std::size_t count, bool textFollows);
  void showLine(const Line& line, bool lineEnd);
  void stop();
  void remember(const Line& line, bool lineEnd);
  void writeAgain(bool atPrompt);
  [[nodiscard]] std::size_t rowsOf(std::size_t characters) const;

  Terminal& terminal_;
  bool utf8Keys_;
  ScreenRows rows_;
  std::deque<Line> held_;  // complete lines not yet shown: the last with text, then empty ones
  Line open_;              // the line being written, not yet shown
  // What the window shows since it was last cleared, its last rows only;
  // the last line is still open when `shownOpen_`.
  std::deque<Line> shown_;
  bool shownOpen_ = false;
};

}  // namespace meldrok
