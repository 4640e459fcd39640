#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "terminal/keys.h"
#include "terminal/pager.h"
#include "terminal/terminal_port.h"

namespace meldrok {

// The keyboard and the screen as the console operations need them, over a
// platform's port: the output and input buffers, and on a window with a
// keyboard the pager. The port is the only code that touches terminal
// settings and signals.
class Terminal {
 public:
  explicit Terminal(std::unique_ptr<TerminalPort> port);
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;
  ~Terminal() = default;

  // The keyboard is a live terminal: keys are echoed as they are typed and an
  // Esc waits a moment for the rest of a key sequence. Otherwise a finished
  // line is echoed whole.
  [[nodiscard]] bool liveKeyboard() const { return traits_.liveKeyboard; }
  // A person types the keys, at a terminal: a line it echoed itself is not
  // written again.
  [[nodiscard]] bool typedByHand() const { return traits_.typedByHand; }
  // Keys arrive in UTF-8; otherwise in an 8-bit set, a byte a character.
  [[nodiscard]] bool utf8Keys() const { return traits_.utf8Keys; }
  // Key bytes as UTF-8 text (for a report).
  [[nodiscard]] std::string keysAsUtf8(std::string_view keys) const {
    return port_->keysAsUtf8(keys);
  }
  // For the echo of a live keyboard: the cursor's column (the width itself
  // when the row is full) and the window's width, or 0 when the echo may
  // only step back within a row.
  [[nodiscard]] int column() const;
  [[nodiscard]] int width() const;

  // The next key byte; kEndOfInput; kNoKey when `waitMs` (>= 0) passed with
  // nothing; kResumed after a stop, when the screen has been written again
  // up to the prompt. Output is flushed first whenever the system is asked.
  int readKey(int waitMs);
  // A live keyboard line ended with Enter, its echo `rows` rows below the
  // row it began in.
  void lineEntered(std::string_view keys, int rows);
  // A line was read (from a live keyboard or not), as it came after editing.
  void lineRead(std::string_view keys) { port_->lineRead(keys); }

  // Program text, UTF-8; converted to the screen's character set.
  void writeText(std::string_view utf8);
  // Key bytes as they came, unconverted: the echo of a live keyboard, or a
  // line read from a file written after its prompt.
  void writeKeys(std::string_view keys);
  void clearScreen();
  // Everything written so far, out; a failed write ends the run.
  void flush();
  // A report line on standard error (UTF-8, converted like the screen's
  // text), after the screen output is flushed; never fails. `hint` is a line
  // for a person reading it, left out where standard error is no terminal.
  void writeError(std::string_view message, std::string_view hint = {});
  // The run has ended with `status`, everything flushed; `again`: the
  // lines that would take a new run to where this one slipped.
  void finish(int status, std::string_view again = {});
  // Keys read before any the keyboard gives, as if typed ahead: UTF-8, in
  // the keyboard's character set.
  void typeAhead(std::string_view utf8) {
    std::string keys;
    port_->convertText(utf8, keys);
    input_.insert(inputNext_, keys);
  }
  // A file to remove should the process crash (a signal of a fault, an
  // abort), when nothing else can complete or remove it; empty: none.
  void removeIfCrashed(const std::string& path) { port_->removeIfCrashed(path); }

 private:
  // What the pager does with the terminal whose text it pages.
  friend class Pager;
  // Text let through, UTF-8 with its line ends: converted and buffered.
  void show(std::string_view utf8);
  // Everything shown so far, out to the screen now.
  void flushShown();
  // The pager's prompt at the start of the cursor's row, or taken off again.
  void pagerPrompt(bool show);
  // The key byte `ahead` bytes past the next one, left to be read (or
  // kNoKey, kEndOfInput, kResumed); nothing is flushed.
  int peekKey(std::size_t ahead, int waitMs);
  // The next `count` key bytes, taken as read.
  void dropKeys(std::size_t count) { inputNext_ = std::min(inputNext_ + count, input_.size()); }
  // Keys typed ahead are waiting, past the next `ahead` bytes.
  bool keysWaiting(std::size_t ahead = 0);
  // The window blanked, the cursor at its top left; false where the
  // terminal cannot and a line end stands in for it.
  bool clearWindow();

  // Writes bytes at once, past the buffer; a failure drops all later output.
  void writeOut(std::string_view bytes);
  // A call to the port that writes: a failure drops all later output.
  template <typename Write>
  auto writing(Write write) -> decltype(write());
  int takeKey(int waitMs);
  // Output failed: nothing more is written (a report still goes out).
  void dropOutput();
  void readWindowSize();
  // A line end on the screen before a report, so it starts a row.
  void endRow();

  std::unique_ptr<TerminalPort> port_;
  TerminalPort::Traits traits_;
  std::string input_;  // keys read but not yet taken, from inputNext_ on
  std::size_t inputNext_ = 0;
  bool inputEnded_ = false;
  std::string out_;
  bool atRowStart_ = true;  // the screen's cursor, as far as the output tells
  bool dropped_ = false;
  std::string hint_;  // the last line said to a person on standard error
  std::optional<Pager> pager_;
};

}  // namespace meldrok
