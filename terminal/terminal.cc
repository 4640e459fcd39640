#include "terminal/terminal.h"

#include <algorithm>
#include <utility>

#include "base/run_time_error.h"

namespace meldrok {
namespace {

// Enough for a few screens: most runs write in a handful of calls.
constexpr std::size_t kFlushAt = 16384;

}  // namespace

Terminal::Terminal(std::unique_ptr<TerminalPort> port)
    : port_(std::move(port)), traits_(port_->traits()) {
  out_.reserve(kFlushAt);
  if (traits_.pages) {
    pager_.emplace(*this, traits_.utf8Keys);
    readWindowSize();
  }
}

int Terminal::column() const {
  return pager_ ? pager_->column() : 0;
}

int Terminal::width() const {
  return pager_ && traits_.cursorKeys ? pager_->columns() : 0;
}

int Terminal::readKey(int waitMs) {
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
int Terminal::takeKey(int waitMs) {
  if (inputNext_ == input_.size()) {
    input_.clear();
    inputNext_ = 0;
  }
  const int key = peekKey(0, waitMs);
  if (key >= 0) {
    ++inputNext_;
  }
  return key;
}

int Terminal::peekKey(std::size_t ahead, int waitMs) {
  while (inputNext_ + ahead >= input_.size()) {
    if (inputEnded_) {
      return kEndOfInput;
    }
    const int got = port_->readKeys(input_, waitMs);
    if (got <= 0) {
      inputEnded_ = got == kEndOfInput;
      return got;
    }
  }
  return static_cast<unsigned char>(input_[inputNext_ + ahead]);
}

bool Terminal::keysWaiting(std::size_t ahead) {
  return inputNext_ + ahead < input_.size() || port_->keysWaiting();
}

void Terminal::lineEntered(std::string_view keys, int rows) {
  if (pager_) {
    pager_->lineEntered(keysAsUtf8(keys), rows);
  }
}

void Terminal::writeText(std::string_view utf8) {
  if (dropped_) {
    return;
  }
  if (pager_) {
    if (port_->windowChanged()) {
      readWindowSize();
    }
    pager_->write(utf8);
    return;
  }
  show(utf8);
}

void Terminal::show(std::string_view utf8) {
  const std::size_t size = out_.size();
  port_->convertText(utf8, out_);
  if (out_.size() > size) {
    atRowStart_ = out_.back() == '\n';
  }
  if (out_.size() >= kFlushAt) {
    flushShown();
  }
}

void Terminal::flushShown() {
  if (!out_.empty()) {
    writeOut(out_);
    out_.clear();
  }
}

void Terminal::writeKeys(std::string_view keys) {
  if (dropped_ || keys.empty()) {
    return;
  }
  out_ += keys;
  atRowStart_ = keys.back() == '\n';
  if (out_.size() >= kFlushAt) {
    flushShown();
  }
}

void Terminal::clearScreen() {
  if (pager_) {
    pager_->releaseAll();  // before the clearing, not after it
  }
  const bool blank = clearWindow();
  if (pager_) {
    readWindowSize();
    pager_->cleared(blank);
  }
}

void Terminal::flush() {
  if (pager_) {
    pager_->releaseAll();
  }
  flushShown();
  port_->afterFlush();
}

void Terminal::endRow() {
  if (!atRowStart_ && !dropped_ && traits_.screenIsTerminal) {
    atRowStart_ = true;
    writeOut("\n");
  }
}

void Terminal::writeError(std::string_view message, std::string_view hint) {
  try {
    flush();
    endRow();
  } catch (const RunTimeError&) {
    dropOutput();  // the report goes out all the same
  }
  std::string lines;
  port_->convertText(message, lines);
  lines += '\n';
  if (!hint.empty()) {
    hint_ = hint;
    if (traits_.errorIsTerminal) {
      port_->convertText(hint, lines);
      lines += '\n';
    }
  }
  port_->writeError(lines);
}

// The shell's prompt after an early end starts a row of its own.
void Terminal::finish(int status, std::string_view again) {
  if (status != 0) {
    try {
      endRow();
    } catch (const RunTimeError&) {
      dropOutput();
    }
  }
  port_->ended(status, hint_, again);
}

void Terminal::dropOutput() {
  dropped_ = true;
  out_.clear();
}

template <typename Write>
auto Terminal::writing(Write write) -> decltype(write()) {
  try {
    return write();
  } catch (...) {
    dropOutput();
    throw;
  }
}

void Terminal::writeOut(std::string_view bytes) {
  if (!dropped_ && !bytes.empty()) {
    writing([&] { port_->write(bytes); });
  }
}

void Terminal::readWindowSize() {
  const TerminalPort::WindowSize size = port_->windowSize();
  pager_->resize(size.rows, size.columns);
}

bool Terminal::clearWindow() {
  const bool blank = !dropped_ && writing([&] { return port_->clear(out_); });
  atRowStart_ = true;
  return blank;
}

void Terminal::pagerPrompt(bool show) {
  if (!dropped_) {
    writing([&] { port_->pagerRow(show); });
  }
}

}  // namespace meldrok
