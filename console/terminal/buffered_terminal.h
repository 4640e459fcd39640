#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "console/terminal/output_buffer.h"
#include "console/terminal/screen_rows.h"
#include "console/terminal/terminal.h"

namespace meldrok {

// What every platform's terminal shares: the output buffer, and on a window
// with a keyboard the pager, which stops like `more` before text nobody has
// read would scroll off the top. A platform gives the raw reads and writes.
class BufferedTerminal : public Terminal {
 public:
  BufferedTerminal();
  [[nodiscard]] int column() const override;
  [[nodiscard]] int width() const override;
  int readKey(int waitMs) override;
  void lineEntered(int rows) override;
  void writeText(std::string_view utf8) override;
  char* textSpace(std::size_t size) override;
  void textWritten(const char* end) override;
  void writeEcho(std::string_view keys) override;
  void flush() override;
  void writeError(std::string_view message) override;

 protected:
  struct WindowSize {
    int rows = 0;
    int columns = 0;
  };
  // Pages (the screen and the keyboard are both a terminal); `cursorKeys`:
  // the screen understands the escape sequences the line editor moves the
  // cursor with.
  void startPaging(bool cursorKeys);
  // Text goes through convertText (it is UTF-8 as it stands otherwise).
  void convertsText(bool converts) { converts_ = converts; }
  // The screen was cleared, or a line end stood in for the clearing.
  void screenCleared(bool blank);
  // Text already converted, appended as it is.
  OutputBuffer& output() { return out_; }
  // Writes bytes at once, past the buffer; a failure drops all later output.
  void writeOut(std::string_view bytes);

  // The platform's part.
  virtual void convertText(std::string_view utf8, OutputBuffer& out) = 0;
  // Writes all of `bytes`, or throws RunTimeError.
  virtual void writeBytes(std::string_view bytes) = 0;
  // Writes `bytes` to standard error as far as it can; never fails.
  virtual void writeErrorBytes(std::string_view bytes) = 0;
  // Called after every flush (a moment to take in pending signals).
  virtual void afterFlush() {}
  // Key bytes from the system into `buffer`: how many (at least 1), or
  // kNoKey when `waitMs` (>= 0) passed, kEndOfInput, or kResumed after a stop.
  virtual int readInput(char* buffer, std::size_t capacity, int waitMs) = 0;
  [[nodiscard]] virtual WindowSize windowSize() const = 0;
  // The window's size changed since the last call.
  virtual bool windowChanged() { return false; }
  // Writes the pager's prompt at the start of the cursor's row (`show`), or
  // takes it off again, the cursor back at the row's start.
  virtual void writePagerPrompt(bool show) = 0;

 private:
  int takeKey(int waitMs);
  // Output failed: nothing more is written (a report still goes out).
  void dropOutput();
  void endOfLine();
  void commitPartialLine();
  void page(std::size_t lineStart);
  void readWindowSize();

  // Keys read but not yet taken.
  std::unique_ptr<char[]> input_;
  std::size_t inputNext_ = 0;
  std::size_t inputEnd_ = 0;
  bool inputEnded_ = false;
  OutputBuffer out_;
  bool converts_ = true;
  bool dropped_ = false;
  bool paging_ = false;
  bool cursorKeys_ = false;
  ScreenRows rows_;
  std::size_t lineStart_ = 0;  // where the current line begins in out_
  std::size_t lineChars_ = 0;  // its characters not yet counted on the screen
  std::string currentLine_;    // its text (UTF-8), to be written again after a stop
};

}  // namespace meldrok
