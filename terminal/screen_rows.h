#pragma once

#include <cstddef>
#include <vector>

namespace meldrok {

// The rows of a terminal window as far as paging needs them: which hold text
// the user has not yet had a chance to read, and where the cursor is. Text is
// counted in characters, each one cell, wrapping at the right edge; the
// window scrolls up when the cursor leaves its bottom row. Pure: it is told
// what is written and answers whether writing more would hide unread text.
class ScreenRows {
 public:
  // A window of `rows` by `columns`; 0 for either: not known, never pages.
  // The cursor is taken to stand at the start of the bottom row, which is
  // where an unknown window scrolls soonest.
  void resize(int rows, int columns);

  // The window was cleared: blank, cursor at the top left.
  void clear();

  // The user has looked: everything on the window counts as read.
  void seen();
  // Some row holds text not yet read.
  [[nodiscard]] bool anyUnread() const;

  // Whether writing `characters` at the cursor, then a line end when
  // `lineEnd`, would scroll a row of unread text off the top.
  [[nodiscard]] bool wouldHideUnread(std::size_t characters, bool lineEnd) const;

  void write(std::size_t characters, bool lineEnd);

  // The cursor went down `rows` rows to the start of a row (the echo of a
  // keyboard line ending with Enter).
  void lineEntered(int rows);

  [[nodiscard]] bool pages() const { return rows_ > 1 && columns_ > 0; }
  [[nodiscard]] int rows() const { return rows_; }
  [[nodiscard]] int columns() const { return columns_; }
  // The cursor's column; equal to columns() when the row is full and the
  // next character wraps.
  [[nodiscard]] int column() const { return column_; }
  // The cursor's column once `characters` more are written.
  [[nodiscard]] int columnAfter(std::size_t characters) const;
  // The window has scrolled since it was last cleared.
  [[nodiscard]] bool scrolled() const { return scrolled_; }

 private:
  struct Cursor {
    int row = 0;
    int column = 0;
    bool scrolled = false;
  };
  // Moves the cursor to the start of the next row, scrolling at the bottom;
  // gives true when a row of unread text scrolled away.
  bool nextRow(std::vector<bool>& unread, Cursor& cursor) const;
  bool simulate(std::vector<bool>& unread, Cursor& cursor, std::size_t characters,
                bool lineEnd) const;

  int rows_ = 0;
  int columns_ = 0;
  int column_ = 0;
  int row_ = 0;
  bool scrolled_ = false;
  std::vector<bool> unread_;  // one a row, top first
};

}  // namespace meldrok
