#include "terminal/pager.h"

#include <utility>

#include "base/utf8.h"
#include "terminal/keys.h"
#include "terminal/terminal.h"

namespace meldrok {
namespace {

// Rows remembered for a window of unknown size.
constexpr std::size_t kDefaultRows = 25;

}  // namespace

int Pager::column() const {
  if (held_.empty()) {
    return rows_.columnAfter(open_.characters);
  }
  // The line being written begins a row of its own.
  const int columns = rows_.columns();
  if (columns == 0 || open_.characters == 0) {
    return 0;
  }
  return static_cast<int>((open_.characters - 1) % static_cast<std::size_t>(columns)) + 1;
}

void Pager::write(std::string_view utf8) {
  for (;;) {
    const std::size_t end = utf8.find('\n');
    const std::string_view piece = utf8.substr(0, end);
    open_.text += piece;
    open_.characters += utf8::characters(piece);
    if (end == std::string_view::npos) {
      return;
    }
    closeLine();
    utf8.remove_prefix(end + 1);
  }
}

// A line with text shows that text follows whatever is held before it; its
// own line end waits for what comes next.
void Pager::closeLine() {
  Line line = std::exchange(open_, Line{});
  if (line.characters > 0) {
    releaseHeld(held_.size(), true);
    if (rows_.wouldHideUnread(line.characters, false)) {
      stop();
    }
  }
  held_.push_back(std::move(line));
}

void Pager::beforeRead() {
  if (open_.characters > 0) {
    releaseHeld(held_.size(), true);
    if (rows_.wouldHideUnread(open_.characters, false)) {
      stop();
    }
    showLine(open_, false);
    open_ = {};
    return;
  }
  // The last line end moves the cursor to the row the answer goes in. A
  // screen that fills the window exactly (the program's are made for 25
  // rows) loses its first line to it, as it always has; a taller screen
  // stops first, so no line of it scrolls away unread.
  for (; !held_.empty(); held_.pop_front()) {
    if (rows_.scrolled() && rows_.wouldHideUnread(held_.front().characters, true)) {
      stop();
    }
    showLine(held_.front(), true);
  }
  if (!open_.text.empty()) {
    showLine(open_, false);
    open_ = {};
  }
}

void Pager::releaseAll() {
  releaseHeld(held_.size(), false);
  if (!open_.text.empty()) {
    showLine(open_, false);
    open_ = {};
  }
}

void Pager::releaseHeld(std::size_t count, bool textFollows) {
  for (std::size_t i = 0; i < count; ++i) {
    if (textFollows && rows_.wouldHideUnread(held_.front().characters, true)) {
      stop();
    }
    showLine(held_.front(), true);
    held_.pop_front();
  }
}

void Pager::showLine(const Line& line, bool lineEnd) {
  terminal_.show(line.text);
  if (lineEnd) {
    terminal_.show("\n");
  }
  rows_.write(line.characters, lineEnd);
  remember(line, lineEnd);
}

void Pager::cleared(bool blank) {
  // A line end that stands in for a clearing, after everything was read,
  // starts the next screen as a blank window would: the rows above it have
  // all been seen.
  if (blank || !rows_.anyUnread()) {
    rows_.clear();
  } else {
    rows_.write(0, true);
  }
  shown_.clear();
  shownOpen_ = false;
}

void Pager::lineEntered(std::string_view utf8, int rows) {
  remember(Line{std::string(utf8), utf8::characters(utf8)}, true);
  rows_.lineEntered(rows);
  rows_.seen();
}

// The prompt takes the row the next line is to begin in until a key is
// pressed; then everything shown counts as read. Keys typed ahead are
// answers for the prompts to come, not for the pager.
void Pager::stop() {
  if (terminal_.keysWaiting()) {
    rows_.seen();
    return;
  }
  terminal_.flushShown();
  terminal_.pagerPrompt(true);
  rows_.seen();  // also when the wait ends the run: what follows must not page again
  KeyDecoder keys(utf8Keys_, true);
  std::size_t taken = 0;
  bool leave = false;  // the keys are the prompt's, not the pager's
  try {
    for (bool done = false; !done;) {
      const int byte = terminal_.peekKey(taken, keys.waitMs());
      if (byte == kEndOfInput) {
        break;
      }
      if (byte == kResumed) {
        writeAgain(true);
        continue;
      }
      if (byte >= 0 && ++taken == 1 && terminal_.keysWaiting(taken)) {
        leave = true;  // keys that came together: a paste, answers typed ahead
        break;
      }
      keys.feed(byte, [&done, &leave](const Key& key) {
        if (!done && key.kind != Key::Kind::none) {
          done = true;
          leave = !(key.kind == Key::Kind::enter ||
                    (key.kind == Key::Kind::character && key.text == " "));
        }
      });
    }
  } catch (...) {
    // The run ends here: the prompt's row is cleared before anything else.
    try {
      terminal_.pagerPrompt(false);
    } catch (...) {  // NOLINT(bugprone-empty-catch): the first end is the one to report
    }
    throw;
  }
  if (!leave) {
    terminal_.dropKeys(taken);
  }
  terminal_.pagerPrompt(false);
}

std::size_t Pager::rowsOf(std::size_t characters) const {
  const auto columns = static_cast<std::size_t>(rows_.columns());
  return columns == 0 || characters == 0 ? 1 : (characters + columns - 1) / columns;
}

// Only what the window can hold is remembered: the lines, and the row the
// cursor stands in after a line end.
void Pager::remember(const Line& line, bool lineEnd) {
  if (shownOpen_ && !shown_.empty()) {
    shown_.back().text += line.text;
    shown_.back().characters += line.characters;
  } else {
    shown_.push_back(line);
  }
  shownOpen_ = !lineEnd;
  const std::size_t room = rows_.rows() > 0 ? static_cast<std::size_t>(rows_.rows()) : kDefaultRows;
  std::size_t used = shownOpen_ ? 0 : 1;
  for (const Line& shown : shown_) {
    used += rowsOf(shown.characters);
  }
  while (shown_.size() > 1 && used > room) {
    used -= rowsOf(shown_.front().characters);
    shown_.pop_front();
  }
}

// The last of the lines remembered that fit the window as it is now, and at the
// pager its prompt on the row below them.
void Pager::writeAgain(bool atPrompt) {
  if (terminal_.clearWindow()) {
    rows_.clear();
  } else {
    rows_.write(0, true);
  }
  const std::size_t room = rows_.rows() > 0 ? static_cast<std::size_t>(rows_.rows()) : kDefaultRows;
  std::size_t first = shown_.size();
  std::size_t used = shownOpen_ ? 0 : 1;
  while (first > 0 && used + rowsOf(shown_[first - 1].characters) <= room) {
    used += rowsOf(shown_[first - 1].characters);
    --first;
  }
  if (first == shown_.size() && first > 0) {
    --first;  // the line of the prompt at least
  }
  for (std::size_t i = first; i < shown_.size(); ++i) {
    const bool lineEnd = i + 1 < shown_.size() || !shownOpen_;
    terminal_.show(shown_[i].text);
    if (lineEnd) {
      terminal_.show("\n");
    }
    rows_.write(shown_[i].characters, lineEnd);
  }
  terminal_.flushShown();
  rows_.seen();
  if (atPrompt) {
    terminal_.pagerPrompt(true);
  }
}

}  // namespace meldrok
