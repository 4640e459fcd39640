#include "console/line_editor.h"

#include <utility>

#include "base/utf8.h"

namespace meldrok {
void LineEditor::start(int column, int width) {
  line_.clear();
  characters_ = 0;
  echoText_.clear();
  lineDone_ = false;
  keys_.reset();
  width_ = width > 0 ? width : 0;
  startColumn_ = width_ > 0 && column > width_ ? width_ : column;
  row_ = 0;
  pendingWrap_ = width_ > 0 && startColumn_ == width_;
  column_ = pendingWrap_ ? width_ - 1 : startColumn_;
}

LineEditor::Result LineEditor::feed(int key) {
  if (key == kResumed) {
    redraw();
    return Result::more;
  }
  keys_.feed(key, [this](const Key& decoded) { apply(decoded); });
  if (key == kEndOfInput && !lineDone_) {
    if (line_.empty()) {
      return Result::ended;
    }
    apply(Key{Key::Kind::enter, {}, false});  // the last line had no line end
  }
  return lineDone_ ? Result::line : Result::more;
}

std::string LineEditor::takeEcho() {
  return std::exchange(echoText_, std::string());
}

void LineEditor::apply(const Key& key) {
  switch (key.kind) {
    case Key::Kind::character:
      append(key.text);
      break;
    case Key::Kind::backspace:
      eraseLast();
      break;
    case Key::Kind::clearLine:
      eraseAll();
      break;
    case Key::Kind::enter:
      lineDone_ = true;
      if (echo_) {
        echoText_ += '\n';
      }
      ++row_;
      column_ = 0;
      pendingWrap_ = false;
      break;
    case Key::Kind::none:
    case Key::Kind::ignored:
      break;
  }
}

void LineEditor::append(std::string_view character) {
  if (characters_ >= kMaxCharacters) {
    return;
  }
  line_ += character;
  ++characters_;
  if (echo_) {
    echoText_ += character;
    putCell();
  }
}

// The cursor after one more character is shown: a full row waits to wrap
// until the next character comes.
void LineEditor::putCell() {
  if (width_ == 0) {
    return;
  }
  if (pendingWrap_) {
    ++row_;
    column_ = 0;
    pendingWrap_ = false;
  }
  if (column_ == width_ - 1) {
    pendingWrap_ = true;
  } else {
    ++column_;
  }
}

void LineEditor::eraseLast() {
  if (characters_ == 0) {
    return;
  }
  std::size_t size = line_.size() - 1;
  while (utf8_ && size > 0 && utf8::isContinuation(static_cast<unsigned char>(line_[size]))) {
    --size;
  }
  line_.resize(size);
  --characters_;
  if (!echo_) {
    return;
  }
  if (width_ == 0) {
    echoText_ += "\b \b";
    return;
  }
  // The cell of the erased character. Back one step within its row is
  // Backspace; from the start of the row below, or from a full row waiting
  // to wrap, the cursor is put on the cell, which is then erased.
  const int cell = startColumn_ + static_cast<int>(characters_);
  const int row = cell / width_;
  const int column = cell % width_;
  if (!pendingWrap_ && row_ == row && column_ == column + 1) {
    echoText_ += "\b \b";
  } else {
    if (row_ > row) {
      echoText_ += "\x1b[" + std::to_string(row_ - row) + "A";
    }
    echoText_ += '\r';
    if (column > 0) {
      echoText_ += "\x1b[" + std::to_string(column) + "C";
    }
    echoText_ += "\x1b[K";
  }
  row_ = row;
  column_ = column;
  pendingWrap_ = false;
}

void LineEditor::eraseAll() {
  while (characters_ > 0) {
    eraseLast();
  }
}

// The terminal has written the prompt again on a fresh line; the line typed
// so far follows it.
void LineEditor::redraw() {
  if (!echo_) {
    return;
  }
  const std::string line = line_;
  const std::size_t characters = characters_;
  start(startColumn_, width_);
  line_ = line;
  characters_ = characters;
  echoText_ = line;
  for (std::size_t i = 0; i < characters; ++i) {
    putCell();
  }
}

}  // namespace meldrok
