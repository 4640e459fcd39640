#include "console/terminal/buffered_terminal.h"

#include "console/keys.h"
#include "console/run_time_error.h"

namespace meldrok {
namespace {

// Enough for a few screens: most runs write in a handful of calls.
constexpr std::size_t kFlushAt = 16384;
constexpr std::size_t kReadChunk = 65536;

std::size_t characterCount(std::string_view utf8) {
  std::size_t count = 0;
  for (const char c : utf8) {
    count += (static_cast<unsigned char>(c) & 0xC0U) != 0x80U ? 1 : 0;
  }
  return count;
}

}  // namespace

// Neither buffer is cleared first: only what was put in is ever looked at.
BufferedTerminal::BufferedTerminal()
    : input_(std::make_unique_for_overwrite<char[]>(kReadChunk)), out_(2 * kFlushAt) {}

int BufferedTerminal::column() const {
  // Where the characters of the current line not yet counted leave it.
  return paging_ ? rows_.columnAfter(lineChars_) : rows_.column();
}

int BufferedTerminal::width() const {
  return paging_ && cursorKeys_ ? rows_.columns() : 0;
}

int BufferedTerminal::readKey(int waitMs) {
  for (;;) {
    if (inputNext_ == inputEnd_ && !inputEnded_) {
      flush();  // the system is asked: what was written must be out
      if (paging_) {
        rows_.seen();
      }
    }
    const int key = takeKey(waitMs);
    if (key != kResumed) {
      return key;
    }
    if (paging_) {
      // After a stop the shell has written over the screen: the prompt goes
      // again on a fresh line, and the line editor follows it with the line.
      const std::string prompt = currentLine_;
      writeText("\n");
      writeText(prompt);
      flush();
      return key;
    }
  }
}

// A key byte from the buffer, or from the system when it is empty.
int BufferedTerminal::takeKey(int waitMs) {
  if (inputNext_ < inputEnd_) {
    return static_cast<unsigned char>(input_[inputNext_++]);
  }
  if (inputEnded_) {
    return kEndOfInput;
  }
  const int got = readInput(input_.get(), kReadChunk, waitMs);
  if (got > 0) {
    inputNext_ = 1;
    inputEnd_ = static_cast<std::size_t>(got);
    return static_cast<unsigned char>(input_[0]);
  }
  inputEnded_ = got == kEndOfInput;
  return got;
}

void BufferedTerminal::lineEntered(int rows) {
  if (!paging_) {
    return;
  }
  rows_.lineEntered(rows);
  rows_.seen();
  lineStart_ = out_.size();
  lineChars_ = 0;
  currentLine_.clear();
}

void BufferedTerminal::writeText(std::string_view utf8) {
  if (dropped_) {
    return;
  }
  if (!paging_) {
    if (converts_) {
      convertText(utf8, out_);
    } else {
      out_.append(utf8);
    }
    if (out_.size() >= kFlushAt) {
      flush();
    }
    return;
  }
  for (;;) {
    const std::size_t end = utf8.find('\n');
    const std::string_view piece = utf8.substr(0, end);
    lineChars_ += characterCount(piece);
    currentLine_ += piece;
    convertText(piece, out_);
    if (end == std::string_view::npos) {
      break;
    }
    endOfLine();
    utf8.remove_prefix(end + 1);
  }
  if (out_.size() >= kFlushAt && lineStart_ > 0) {
    // The current line stays: a page break may yet have to come before it.
    writeOut(out_.view().substr(0, lineStart_));
    out_.dropFront(lineStart_);
    lineStart_ = 0;
  }
}

// Text that needs neither conversion nor paging is laid out in place.
char* BufferedTerminal::textSpace(std::size_t size) {
  if (paging_ || converts_ || dropped_) {
    return nullptr;
  }
  return out_.space(size);
}

void BufferedTerminal::textWritten(const char* end) {
  out_.commit(end);
  if (out_.size() >= kFlushAt) {
    flush();
  }
}

void BufferedTerminal::writeEcho(std::string_view keys) {
  if (dropped_) {
    return;
  }
  out_.append(keys);
  if (paging_) {
    lineStart_ = out_.size();
  } else if (out_.size() >= kFlushAt) {
    flush();
  }
}

void BufferedTerminal::flush() {
  if (paging_) {
    commitPartialLine();
  }
  if (!out_.empty()) {
    writeOut(out_.view());
    out_.clear();
  }
  lineStart_ = 0;
  afterFlush();
}

void BufferedTerminal::writeError(std::string_view message) {
  try {
    flush();
  } catch (const RunTimeError&) {
    dropOutput();  // the report goes out all the same
  }
  OutputBuffer line(message.size() + 1);
  convertText(message, line);
  line.append('\n');
  writeErrorBytes(line.view());
}

void BufferedTerminal::startPaging(bool cursorKeys) {
  paging_ = true;
  cursorKeys_ = cursorKeys;
  readWindowSize();
}

void BufferedTerminal::screenCleared(bool blank) {
  if (!paging_) {
    return;
  }
  readWindowSize();
  if (blank) {
    rows_.clear();
  } else {
    rows_.write(lineChars_, true);
  }
  lineStart_ = out_.size();
  lineChars_ = 0;
  currentLine_.clear();
}

void BufferedTerminal::dropOutput() {
  dropped_ = true;
  out_.clear();
  lineStart_ = 0;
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
  rows_.resize(size.rows, size.columns);
}

void BufferedTerminal::endOfLine() {
  if (windowChanged()) {
    readWindowSize();
  }
  if (rows_.wouldHideUnread(lineChars_, true)) {
    page(lineStart_);
  }
  rows_.write(lineChars_, true);
  out_.append('\n');
  lineStart_ = out_.size();
  lineChars_ = 0;
  currentLine_.clear();
}

void BufferedTerminal::commitPartialLine() {
  if (lineChars_ == 0) {
    return;
  }
  if (rows_.wouldHideUnread(lineChars_, false)) {
    page(lineStart_);
  }
  rows_.write(lineChars_, false);
  lineChars_ = 0;
}

// What comes before the line goes out; the prompt takes the row the line is
// to begin in until a key is pressed, and everything shown counts as read.
void BufferedTerminal::page(std::size_t lineStart) {
  writeOut(out_.view().substr(0, lineStart));
  out_.dropFront(lineStart);
  lineStart_ = 0;
  writePagerPrompt(true);
  rows_.seen();  // also when the wait ends the run: what follows must not page again
  KeyDecoder keys(utf8Keys(), true);
  for (bool done = false; !done;) {
    const int byte = takeKey(keys.waitMs());
    if (byte == kEndOfInput) {
      break;
    }
    if (byte == kResumed) {
      writeOut("\n");
      writePagerPrompt(true);
      rows_.write(0, true);
      continue;
    }
    keys.feed(byte, [&done](const Key& key) {
      done = done || key.kind == Key::Kind::character || key.kind == Key::Kind::enter;
    });
  }
  writePagerPrompt(false);
}

}  // namespace meldrok
