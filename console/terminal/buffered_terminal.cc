#include "console/terminal/buffered_terminal.h"

#include <algorithm>

#include "console/terminal/run_time_error.h"

namespace meldrok {
namespace {

// Enough for a few screens: most runs write in a handful of calls.
constexpr std::size_t kFlushAt = 16384;

}  // namespace

BufferedTerminal::BufferedTerminal() {
  out_.reserve(kFlushAt);
}

int BufferedTerminal::column() const {
  return pager_ ? pager_->column() : 0;
}

int BufferedTerminal::width() const {
  return pager_ && cursorKeys_ ? pager_->columns() : 0;
}

int BufferedTerminal::readKey(int waitMs) {
  for (;;) {
    // What the pager holds goes before the echo of any key, buffered or not.
    if (pager_) {
      pager_->beforeRead();
    }
    if (inputNext_ == input_.size() && !inputEnded_) {
      // The system is asked: what was written must be out.
      flush();
      if (pager_) {
        pager_->seen();
      }
    }
    const int key = takeKey(waitMs);
    if (key != kResumed) {
      return key;
    }
    if (pager_) {
      // The shell has written over the window: it gets its screen back, and
      // the line editor follows it with the line typed so far.
      pager_->redraw();
      return key;
    }
  }
}

// A key byte from the buffer, or from the system when it is empty.
int BufferedTerminal::takeKey(int waitMs) {
  if (inputNext_ < input_.size()) {
    return static_cast<unsigned char>(input_[inputNext_++]);
  }
  if (inputEnded_) {
    return kEndOfInput;
  }
  if (!pagerReading_) {
    input_.clear();
    inputNext_ = 0;
  }
  const int got = readInput(input_, waitMs);
  if (got > 0 && inputNext_ < input_.size()) {
    return static_cast<unsigned char>(input_[inputNext_++]);
  }
  inputEnded_ = got == kEndOfInput;
  return got;
}

void BufferedTerminal::pagerKeysDone(std::size_t kept) {
  pagerReading_ = false;
  inputNext_ -= std::min(kept, inputNext_);
  if (kept > 0) {
    inputEnded_ = false;  // what is given back is read before the end
  }
}

bool BufferedTerminal::keysWaiting() {
  return inputNext_ < input_.size() || inputWaiting();
}

void BufferedTerminal::lineEntered(std::string_view keys, int rows) {
  if (pager_) {
    pager_->lineEntered(keysAsUtf8(keys), rows);
  }
}

void BufferedTerminal::writeText(std::string_view utf8) {
  if (dropped_) {
    return;
  }
  if (pager_) {
    if (windowChanged()) {
      readWindowSize();
    }
    pager_->write(utf8);
    return;
  }
  show(utf8);
}

void BufferedTerminal::show(std::string_view utf8) {
  const std::size_t size = out_.size();
  convertText(utf8, out_);
  if (out_.size() > size) {
    atRowStart_ = out_.back() == '\n';
  }
  if (out_.size() >= kFlushAt) {
    flushShown();
  }
}

void BufferedTerminal::flushShown() {
  if (!out_.empty()) {
    writeOut(out_);
    out_.clear();
  }
}

void BufferedTerminal::output(std::string_view bytes) {
  if (dropped_ || bytes.empty()) {
    return;
  }
  out_ += bytes;
  atRowStart_ = bytes.back() == '\n';
  if (out_.size() >= kFlushAt) {
    flushShown();
  }
}

void BufferedTerminal::writeKeys(std::string_view keys) {
  output(keys);
}

void BufferedTerminal::clearScreen() {
  if (pager_) {
    pager_->releaseAll();  // before the clearing, not after it
  }
  const bool blank = clearWindow();
  atRowStart_ = true;
  if (pager_) {
    readWindowSize();
    pager_->cleared(blank);
  }
}

void BufferedTerminal::flush() {
  if (pager_) {
    pager_->releaseAll();
  }
  flushShown();
  afterFlush();
}

void BufferedTerminal::endRow() {
  if (!atRowStart_ && !dropped_ && screenIsTerminal()) {
    atRowStart_ = true;
    writeOut("\n");
  }
}

void BufferedTerminal::writeError(std::string_view message, std::string_view hint) {
  try {
    flush();
    endRow();
  } catch (const RunTimeError&) {
    dropOutput();  // the report goes out all the same
  }
  std::string lines;
  convertText(message, lines);
  lines += '\n';
  if (!hint.empty() && errorIsTerminal()) {
    convertText(hint, lines);
    lines += '\n';
  }
  writeErrorBytes(lines);
}

// The shell's prompt after an early end starts a row of its own.
void BufferedTerminal::finish(int status) {
  if (status != 0) {
    try {
      endRow();
    } catch (const RunTimeError&) {
      dropOutput();
    }
  }
}

void BufferedTerminal::startPaging(bool cursorKeys) {
  pager_.emplace(static_cast<PagedScreen&>(*this), utf8Keys());
  cursorKeys_ = cursorKeys;
  readWindowSize();
}

void BufferedTerminal::dropOutput() {
  dropped_ = true;
  out_.clear();
}

void BufferedTerminal::writeOut(std::string_view bytes) {
  if (dropped_ || bytes.empty()) {
    return;
  }
  try {
    writeBytes(bytes);
  } catch (...) {
    dropOutput();
    throw;
  }
}

void BufferedTerminal::readWindowSize() {
  const WindowSize size = windowSize();
  pager_->resize(size.rows, size.columns);
}

}  // namespace meldrok
