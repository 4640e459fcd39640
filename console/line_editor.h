#pragma once

#include <cstddef>
#include <string>

namespace meldrok {

// The keyboard line editor: fed one key byte at a time, it keeps the line and
// the echo that a live terminal should show. It knows nothing of where the
// bytes come from, so a terminal, a pipe and a test script share it.
class LineEditor {
 public:
  static constexpr std::size_t kMaxCharacters = 126;

  // `utf8`: a non-ASCII character is a whole UTF-8 sequence; otherwise every
  // byte from 0x80 up is one character of an 8-bit set.
  explicit LineEditor(bool utf8) : utf8_(utf8) {}

  // Begins a new, empty line. A CR that ended the previous line still
  // swallows an LF that comes right after it.
  void start();

  // One key byte; true when it ended the line (Enter).
  bool feed(unsigned char byte);

  // An Esc is waiting to learn whether a key sequence follows it.
  [[nodiscard]] bool escapePending() const { return state_ == State::afterEscape; }

  // No byte followed the Esc in time: it was an Esc alone.
  void escapeAlone();

  // End of input: true when characters are pending, which then form the line.
  bool finishAtEnd();

  [[nodiscard]] const std::string& line() const { return line_; }
  [[nodiscard]] std::size_t characters() const { return characters_; }

  // The echo a live terminal should show since the last call.
  std::string takeEcho();

 private:
  enum class State { normal, afterEscape, controlSequence, singleShift };

  void take(unsigned char byte);
  void takeMultibyte(unsigned char byte);
  void append(const std::string& character);
  void eraseLast();
  void eraseAll();
  void enter();

  bool utf8_;
  State state_ = State::normal;
  bool crJustEnded_ = false;
  std::string line_;
  std::size_t characters_ = 0;
  std::string partial_;          // a UTF-8 sequence not yet complete
  std::size_t partialNeed_ = 0;  // how many bytes it will have
  std::string echo_;
};

}  // namespace meldrok
