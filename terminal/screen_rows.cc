/*
 * Keeps count of unread rows and the cursor from character counts alone, touching no screen.
 * wouldHideUnread and write both run simulate, the first on a copy of the flags and the second on
 * the kept ones, so the answer matches what the write then does. nextRow does the scrolling for
 * both and for lineEntered. Until resize has given at least two rows and one column, these three
 * change nothing.
 */
#include "terminal/screen_rows.h"

#include <algorithm>

namespace meldrok {

void ScreenRows::resize(int rows, int columns) {
  rows = std::max(rows, 0);
  columns = std::max(columns, 0);
  if (rows == rows_ && columns == columns_) {
    return;
  }
  std::vector<bool> unread(static_cast<std::size_t>(rows), false);
  if (rows_ == 0) {
    row_ = std::max(rows - 1, 0);
  } else {
    // A smaller window loses rows from the top; the cursor keeps its row
    // when it still fits.
    const int row = std::min(row_, std::max(rows - 1, 0));
    // From 25 rows with the cursor on row 24 down to 10: row is 9, dropped 15, and old rows 15 to
    // 24 become 0 to 9.
    const int dropped = row_ - row;
    for (int i = 0; i < rows && dropped + i < rows_; ++i) {
      const int from = dropped + i;
      unread[static_cast<std::size_t>(i)] = unread_[static_cast<std::size_t>(from)];
    }
    row_ = row;
  }
  rows_ = rows;
  columns_ = columns;
  column_ = std::min(column_, columns_);
  unread_ = std::move(unread);
}

int ScreenRows::columnAfter(std::size_t characters) const {
  if (columns_ == 0 || characters == 0) {
    return column_;
  }
  // A full row wraps first; then each character takes a cell.
  const auto n = static_cast<long long>(characters);
  // The - 1 and + 1 leave a full row at columns_, not 0: with 80 columns, from 78, two characters
  // give 80 and five give 3.
  return static_cast<int>(((column_ == columns_ ? 0 : column_) + n - 1) % columns_ + 1);
}

void ScreenRows::clear() {
  std::fill(unread_.begin(), unread_.end(), false);
  row_ = 0;
  column_ = 0;
  scrolled_ = false;
}

void ScreenRows::seen() {
  std::fill(unread_.begin(), unread_.end(), false);
}

bool ScreenRows::anyUnread() const {
  return std::find(unread_.begin(), unread_.end(), true) != unread_.end();
}

bool ScreenRows::nextRow(std::vector<bool>& unread, Cursor& cursor) const {
  cursor.column = 0;
  if (cursor.row < rows_ - 1) {
    ++cursor.row;
    return false;
  }
  const bool hidden = unread.front();
  // The length stays one flag a row; callers check pages() first, so front() has an element.
  unread.erase(unread.begin());
  unread.push_back(false);
  cursor.scrolled = true;
  return hidden;
}

bool ScreenRows::simulate(std::vector<bool>& unread, Cursor& cursor, std::size_t characters,
                          bool lineEnd) const {
  bool hidden = false;
  for (std::size_t i = 0; i < characters; ++i) {
    if (cursor.column == columns_) {
      // nextRow stands first: after `hidden ||` it would be skipped once hidden is true, and the
      // cursor would not move down.
      hidden = nextRow(unread, cursor) || hidden;
    }
    unread[static_cast<std::size_t>(cursor.row)] = true;
    ++cursor.column;
  }
  if (lineEnd) {
    hidden = nextRow(unread, cursor) || hidden;
  }
  return hidden;
}

bool ScreenRows::wouldHideUnread(std::size_t characters, bool lineEnd) const {
  if (!pages()) {
    return false;
  }
  std::vector<bool> unread = unread_;
  Cursor cursor{row_, column_};
  return simulate(unread, cursor, characters, lineEnd);
}

void ScreenRows::write(std::size_t characters, bool lineEnd) {
  if (!pages()) {
    return;
  }
  Cursor cursor{row_, column_};
  simulate(unread_, cursor, characters, lineEnd);
  row_ = cursor.row;
  column_ = cursor.column;
  scrolled_ = scrolled_ || cursor.scrolled;
}

void ScreenRows::lineEntered(int rows) {
  if (!pages()) {
    return;
  }
  Cursor cursor{row_, column_};
  for (int i = 0; i < rows; ++i) {
    nextRow(unread_, cursor);
  }
  row_ = cursor.row;
  column_ = 0;
  scrolled_ = scrolled_ || cursor.scrolled;
}

}  // namespace meldrok
