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
    clearLine,  // Esc alone, Ctrl+U
    ignored,    // Tab, other control keys, cursor and function keys, Alt+key
  };
  Kind kind = Kind::none;
  std::string_view text;  // for a character; valid until the next key
  // The byte that ended a sequence without belonging to it counts again
  // (the decoder's own: feed() hands it on).
  bool again = false;
};

// Turns key bytes into keys: UTF-8 characters (or one byte a character in an
// 8-bit set), control keys, and the escape sequences of cursor and function
// keys, which are swallowed whole. Pure: it knows nothing of where the bytes
// come from.
class KeyDecoder {
 public:
  // How long to wait for the next byte of a sequence before taking what came
  // as complete (a lone Esc, Alt+[).
  static constexpr int kSequenceWaitMs = 100;

  explicit KeyDecoder(bool utf8) : utf8_(utf8) {}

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

  // Milliseconds to wait for the next byte, or -1 for as long as it takes.
  [[nodiscard]] int waitMs() const { return state_ == State::normal ? -1 : kSequenceWaitMs; }

  // Forgets a sequence or character begun (a new line starts).
  void reset();

  // Nothing is begun: a printable ASCII byte is that character alone.
  [[nodiscard]] bool idle() const {
    return state_ == State::normal && partialNeed_ == 0 && !afterCr_;
  }

 private:
  enum class State { normal, escape, controlSequence, linuxFunctionKey };

  Key next(int byte);
  Key takeNormal(unsigned char b);
  Key takeMultibyte(unsigned char lead);

  bool utf8_;
  State state_ = State::normal;
  bool afterCr_ = false;   // an LF right after a CR is part of the same Enter
  bool afterCsi_ = false;  // the byte just after ESC [
  bool altChar_ = false;   // the character being collected follows an Esc: Alt+key
  std::array<char, 4> partial_{};
  std::size_t partialSize_ = 0;
  std::size_t partialNeed_ = 0;
};

}  // namespace meldrok
