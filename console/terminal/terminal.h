#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/terminal/keys.h"
#include "console/terminal/pager.h"
#include "console/terminal/terminal_port.h"

namespace meldrok {

// The keyboard and the screen as the console operations need them, over a
// platform's port: the output and input buffers, and on a window with a
// keyboard the pager. The port is the only code that touches terminal
// settings and signals.
class Terminal : private PagedScreen {
 public:
  explicit Terminal(std::unique_ptr<TerminalPort> port);
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;
  virtual ~Terminal() = default;

  // The keyboard is a live terminal: keys are echoed as they are typed and an
  // Esc waits a moment for the rest of a key sequence. Otherwise a finished
  // line is echoed whole.
  [[nodiscard]] bool liveKeyboard() const { return traits_.liveKeyboard; }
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
  // The run has ended with `status`, everything flushed.
  void finish(int status);
  // A file to remove should the process crash (a signal of a fault, an
  // abort), when nothing else can complete or remove it; empty: none.
  void removeIfCrashed(const std::string& path) { port_->removeIfCrashed(path); }

 protected:
  [[nodiscard]] TerminalPort& port() const { return *port_; }

 private:
  // The pager's view of this terminal.
  void show(std::string_view utf8) override;
  void flushShown() override;
  void pagerPrompt(bool show) override;
  int pagerKey(int waitMs) override {
    pagerReading_ = true;
    return takeKey(waitMs);
  }
  void pagerKeysDone(std::size_t kept) override;
  bool keysWaiting() override;
  bool blankWindow() override { return clearWindow(); }

  // Bytes for the screen, appended as they are.
  void output(std::string_view bytes);
  // Writes bytes at once, past the buffer; a failure drops all later output.
  void writeOut(std::string_view bytes);
  bool clearWindow();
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
  bool pagerReading_ = false;  // the pager may give back what it read: nothing is dropped
  bool inputEnded_ = false;
  std::string out_;
  bool atRowStart_ = true;  // the screen's cursor, as far as the output tells
  bool dropped_ = false;
  std::string hint_;  // the last line said to a person on standard error
  std::optional<Pager> pager_;
};

}  // namespace meldrok
