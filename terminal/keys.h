#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace meldrok {

// What the key reader gives besides a byte.
inline constexpr int kEndOfInput = -1;
inline constexpr int kNoKey = -2;    // nothing arrived within the wait asked for
inline constexpr int kResumed = -3;  // the program was stopped and has been continued

// A key as the line editor and the pager see it.
struct Key {
  enum class Kind {
    none,       // nothing complete yet (part of a sequence or of a character)
    character,  // one printable character, its bytes in text
    enter,
    backspace,
    clearLine,  // Esc, Ctrl+U
    ignored,    // Tab, other control keys, cursor and function keys, Alt+Enter
  };
  Kind kind = Kind::none;
  std::string_view text;  // for a character; valid until the next key
  // The byte that ended a sequence without belonging to it counts again
  // (the decoder's own: feed() hands it on).
  bool again = false;
};

// Turns key bytes into keys: UTF-8 characters (or one byte a character in an
// 8-bit set), control keys, and the escape sequences of cursor and function
// keys (ESC [ ... and ESC O ...), which are swallowed whole. An Esc followed
// by anything else stands alone and the byte after it counts as usual, so
// no typed key is lost. Pure: it knows nothing of where the bytes come from.
class KeyDecoder {
 public:
  // How long a terminal's keys may wait for the next byte of a sequence
  // that a slow link splits, before it is taken as complete.
  static constexpr int kSequenceWaitMs = 100;

  // `terminal`: the bytes are keys typed as they come, so an Esc and an
  // Enter already waiting together are Alt+Enter, and a sequence cut short
  // ends after a wait. Otherwise they come from a file, with no timing.
  KeyDecoder(bool utf8, bool terminal) : utf8_(utf8), terminal_(terminal) {}

  // A byte, or kNoKey when the wait asked for passed, or kEndOfInput:
  // `take` gets each key it completes. Mostly one or none; two where the
  // byte ends a sequence it does not belong to and then counts itself.
  template <typename Take>
  void feed(int byte, Take&& take) {
    for (;;) {
      const Key key = next(byte);
      take(key);
      if (!key.again) {
        return;
      }
    }
  }

  // Milliseconds to wait for the next byte, or -1 for as long as it takes;
  // 0 asks only whether a byte is already waiting.
  [[nodiscard]] int waitMs() const;

  // Forgets a sequence or character begun (a new line starts).
  void reset();

 private:
  // escapeAtOnce: an Esc from a terminal, the next byte not yet looked for.
  enum class State { normal, escapeAtOnce, escape, controlSequence, linuxFunctionKey };

  Key next(int byte);
  Key takeNormal(unsigned char b);
  Key takeMultibyte(unsigned char lead);

  bool utf8_;
  bool terminal_;
  State state_ = State::normal;
  bool afterCr_ = false;   // an LF right after a CR is part of the same Enter
  bool afterCsi_ = false;  // the byte just after ESC [
  std::array<char, 4> partial_{};
  std::size_t partialSize_ = 0;
  std::size_t partialNeed_ = 0;
};

}  // namespace meldrok
