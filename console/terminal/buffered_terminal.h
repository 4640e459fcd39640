#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "console/terminal/pager.h"
#include "console/terminal/terminal.h"

namespace meldrok {

// What every platform's terminal shares: the output and input buffers, and
// on a window with a keyboard the pager. A platform gives the raw reads and
// writes.
class BufferedTerminal : public Terminal, private PagedScreen {
 public:
  BufferedTerminal();
  [[nodiscard]] int column() const override;
  [[nodiscard]] int width() const override;
  int readKey(int waitMs) override;
  void lineEntered(std::string_view keys, int rows) override;
  void writeText(std::string_view utf8) override;
  void writeKeys(std::string_view keys) override;
  void clearScreen() override;
  void flush() override;
  void writeError(std::string_view message, std::string_view hint) override;
  void finish(int status) override;

 protected:
  struct WindowSize {
    int rows = 0;
    int columns = 0;
  };
  // Pages (the screen and the keyboard are both a terminal); `cursorKeys`:
  // the screen understands the escape sequences the line editor moves the
  // cursor with.
  void startPaging(bool cursorKeys);
  // Bytes for the screen, appended as they are.
  void output(std::string_view bytes);
  // Writes bytes at once, past the buffer; a failure drops all later output.
  void writeOut(std::string_view bytes);

  // The platform's part.
  [[nodiscard]] virtual bool screenIsTerminal() const = 0;
  [[nodiscard]] virtual bool errorIsTerminal() const = 0;
  // UTF-8 text in the screen's character set, appended to `out`.
  virtual void convertText(std::string_view utf8, std::string& out) = 0;
  // Writes all of `bytes`, or throws RunTimeError.
  virtual void writeBytes(std::string_view bytes) = 0;
  // Writes `bytes` to standard error as far as it can; never fails.
  virtual void writeErrorBytes(std::string_view bytes) = 0;
  // Called after every flush (a moment to take in pending signals).
  virtual void afterFlush() {}
  // Key bytes from the system appended to `keys`: how many (at least 1), or
  // kNoKey when `waitMs` (>= 0) passed, kEndOfInput, or kResumed after a stop.
  virtual int readInput(std::string& keys, int waitMs) = 0;
  // Keys have arrived that readInput has not taken yet.
  virtual bool inputWaiting() = 0;
  [[nodiscard]] virtual WindowSize windowSize() const = 0;
  // The window's size changed since the last call.
  virtual bool windowChanged() { return false; }
  // Writes the pager's prompt at the start of the cursor's row (`show`), or
  // takes it off again, the cursor back at the row's start.
  virtual void writePagerPrompt(bool show) = 0;
  // Clears the screen: true when the window is blank now, the cursor at its
  // top left (a form feed or a line end stands in elsewhere).
  virtual bool clearWindow() = 0;

 private:
  // The pager's view of this terminal.
  void show(std::string_view utf8) override;
  void flushShown() override;
  void pagerPrompt(bool show) override { writePagerPrompt(show); }
  int pagerKey(int waitMs) override {
    pagerReading_ = true;
    return takeKey(waitMs);
  }
  void pagerKeysDone(std::size_t kept) override;
  bool keysWaiting() override;
  bool blankWindow() override { return clearWindow(); }

  int takeKey(int waitMs);
  // Output failed: nothing more is written (a report still goes out).
  void dropOutput();
  void readWindowSize();
  // A line end on the screen before a report, so it starts a row.
  void endRow();

  std::string input_;  // keys read but not yet taken, from inputNext_ on
  std::size_t inputNext_ = 0;
  bool pagerReading_ = false;  // the pager may give back what it read: nothing is dropped
  bool inputEnded_ = false;
  std::string out_;
  bool atRowStart_ = true;  // the screen's cursor, as far as the output tells
  bool dropped_ = false;
  bool cursorKeys_ = false;
  std::optional<Pager> pager_;
};

}  // namespace meldrok
