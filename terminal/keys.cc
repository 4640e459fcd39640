#include "terminal/keys.h"

#include <utility>

#include "base/utf8.h"

namespace meldrok {
namespace {

constexpr unsigned char kBackspace = 0x08;
constexpr unsigned char kDelete = 0x7F;
constexpr unsigned char kEscape = 0x1B;
constexpr unsigned char kKillLine = 0x15;  // Ctrl+U

// A byte that may stand inside a control sequence, and one that ends it.
bool isParameter(unsigned char byte) {
  return byte >= 0x20 && byte <= 0x3F;
}
bool isFinal(unsigned char byte) {
  return byte >= 0x40 && byte <= 0x7E;
}

Key keyOf(Key::Kind kind, bool again = false) {
  return Key{kind, {}, again};
}

}  // namespace

void KeyDecoder::reset() {
  state_ = State::normal;
  afterCsi_ = false;
  partialSize_ = 0;
  partialNeed_ = 0;
}

int KeyDecoder::waitMs() const {
  if (!terminal_ || state_ == State::normal) {
    return -1;
  }
  return state_ == State::escapeAtOnce ? 0 : kSequenceWaitMs;
}

Key KeyDecoder::next(int byte) {
  if (byte == kNoKey && state_ == State::escapeAtOnce) {
    state_ = State::escape;  // nothing came with the Esc: now wait for a sequence
    return keyOf(Key::Kind::none);
  }
  if (byte == kEndOfInput || byte == kNoKey) {
    // What was begun is complete as it stands: an Esc alone clears the line,
    // a sequence cut short is a key nobody acts on.
    const State was = state_;
    reset();
    if (was == State::escape || was == State::escapeAtOnce) {
      return keyOf(Key::Kind::clearLine);
    }
    return keyOf(was == State::normal ? Key::Kind::none : Key::Kind::ignored);
  }
  const auto b = static_cast<unsigned char>(byte);
  const bool afterCr = std::exchange(afterCr_, false);
  switch (state_) {
    case State::escapeAtOnce:
      if (b == '\r' || b == '\n') {
        // Esc and Enter typed as one key: Alt+Enter, which a terminal may
        // take for full screen. Nothing for the line.
        state_ = State::normal;
        afterCr_ = b == '\r';
        return keyOf(Key::Kind::ignored);
      }
      [[fallthrough]];
    case State::escape:
      if (b == '[' || b == 'O') {
        state_ = State::controlSequence;
        afterCsi_ = b == '[';
        return keyOf(Key::Kind::none);
      }
      // The Esc stood alone; the byte after it counts as usual (another Esc
      // included).
      state_ = State::normal;
      return keyOf(Key::Kind::clearLine, true);
    case State::controlSequence:
      if (std::exchange(afterCsi_, false) && b == '[') {
        state_ = State::linuxFunctionKey;  // ESC [ [ A..E: F1-F5 of the Linux console
        return keyOf(Key::Kind::none);
      }
      if (isParameter(b)) {
        return keyOf(Key::Kind::none);
      }
      state_ = State::normal;
      return keyOf(Key::Kind::ignored, !isFinal(b));
    case State::linuxFunctionKey:
      state_ = State::normal;
      return keyOf(Key::Kind::ignored, !isFinal(b));
    case State::normal:
      break;
  }
  if (afterCr && b == '\n' && partialNeed_ == 0) {
    return keyOf(Key::Kind::none);  // CR LF is one Enter
  }
  return takeNormal(b);
}

Key KeyDecoder::takeNormal(unsigned char b) {
  if (partialNeed_ != 0) {
    const bool fits = partialSize_ == 1
                          ? utf8::secondByteFits(static_cast<unsigned char>(partial_[0]), b)
                          : utf8::isContinuation(b);
    if (fits) {
      partial_.at(partialSize_++) = static_cast<char>(b);
      if (partialSize_ < partialNeed_) {
        return keyOf(Key::Kind::none);
      }
      const std::size_t size = std::exchange(partialSize_, 0);
      partialNeed_ = 0;
      // U+0080..U+009F are the C1 control characters: keys, not text.
      if (size == 2 && static_cast<unsigned char>(partial_[0]) == 0xC2 &&
          static_cast<unsigned char>(partial_[1]) <= 0x9F) {
        return keyOf(Key::Kind::ignored);
      }
      return Key{Key::Kind::character, std::string_view(partial_.data(), size), false};
    }
    // A broken sequence is dropped; the byte counts anew.
    partialSize_ = 0;
    partialNeed_ = 0;
  }
  if (b == '\r' || b == '\n') {
    afterCr_ = b == '\r';
    return keyOf(Key::Kind::enter);
  }
  if (b == kBackspace || b == kDelete) {
    return keyOf(Key::Kind::backspace);
  }
  if (b == kEscape) {
    state_ = terminal_ ? State::escapeAtOnce : State::escape;
    return keyOf(Key::Kind::none);
  }
  if (b == kKillLine) {
    return keyOf(Key::Kind::clearLine);
  }
  if (b < 0x20) {
    return keyOf(Key::Kind::ignored);
  }
  if (b < 0x80 || !utf8_) {
    partial_[0] = static_cast<char>(b);
    return Key{Key::Kind::character, std::string_view(partial_.data(), 1), false};
  }
  return takeMultibyte(b);
}

Key KeyDecoder::takeMultibyte(unsigned char lead) {
  partialNeed_ = utf8::length(lead);
  if (partialNeed_ < 2) {
    return keyOf(Key::Kind::ignored);  // a byte that begins no character
  }
  partial_[0] = static_cast<char>(lead);
  partialSize_ = 1;
  return keyOf(Key::Kind::none);
}

}  // namespace meldrok
