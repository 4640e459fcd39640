#pragma once

#include <string>
#include <string_view>

namespace meldrok {

// What a platform gives the terminal: its screen, keyboard and standard
// error as bytes, and the window. Everything else (the buffers, the pager,
// the report line) is done once above it, in Terminal; a test gives one of
// its own.
class TerminalPort {
 public:
  struct Traits {
    bool liveKeyboard = false;      // keys echoed as typed; an Esc waits for the rest
    bool typedByHand = false;       // a person types the keys (at a terminal)
    bool utf8Keys = true;           // else an 8-bit set, a byte a character
    bool screenIsTerminal = false;  // else a form feed clears it
    bool errorIsTerminal = false;   // a person reads standard error
    bool pages = false;             // a window with a keyboard: the pager runs
    bool cursorKeys = false;        // the window takes the editor's escape sequences
  };
  struct WindowSize {
    int rows = 0;
    int columns = 0;
  };

  TerminalPort() = default;
  TerminalPort(const TerminalPort&) = delete;
  TerminalPort& operator=(const TerminalPort&) = delete;
  virtual ~TerminalPort() = default;

  [[nodiscard]] virtual Traits traits() const = 0;
  // All of `bytes` to the screen, or RunTimeError.
  virtual void write(std::string_view bytes) = 0;
  // `bytes` to standard error as far as it goes; never fails.
  virtual void writeError(std::string_view bytes) = 0;
  // Key bytes appended to `keys`: how many (at least 1), or kNoKey when
  // `waitMs` (>= 0) passed, kEndOfInput, or kResumed after a stop.
  virtual int readKeys(std::string& keys, int waitMs) = 0;
  // Keys have arrived that readKeys has not taken yet.
  virtual bool keysWaiting() = 0;
  // {0, 0} where it is not known.
  [[nodiscard]] virtual WindowSize windowSize() const = 0;
  // Clears the screen, after `pending` (the screen's bytes not yet
  // written), which it may append its own to: true when the window is blank
  // now, the cursor at its top left (a form feed or a line end stands in
  // elsewhere).
  virtual bool clear(std::string& pending) = 0;
  // The pager's prompt at the start of the cursor's row (`show`), or taken
  // off again, the cursor back at the row's start.
  virtual void pagerRow(bool show) = 0;

  // Where the screen's character set is not UTF-8: text in it, appended.
  virtual void convertText(std::string_view utf8, std::string& out) { out += utf8; }
  [[nodiscard]] virtual std::string keysAsUtf8(std::string_view keys) const {
    return std::string(keys);
  }
  // After every flush: a moment to take in pending signals.
  virtual void afterFlush() {}
  // The window's size changed since the last call.
  virtual bool windowChanged() { return false; }
  // A file to remove should the process crash; empty: none.
  virtual void removeIfCrashed(const std::string& /*path*/) {}
  // A line the program read, as it came (after editing).
  virtual void lineRead(std::string_view /*keys*/) {}
  // The run has ended with `status`, everything written; `hint` is the
  // last line said to a person on standard error, `again` the lines a
  // new run is to be fed to stand where this one slipped ("\n" ending each).
  virtual void ended(int /*status*/, std::string_view /*hint*/, std::string_view /*again*/) {}
};

}  // namespace meldrok
