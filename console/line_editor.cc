#include "console/line_editor.h"

#include <utility>

namespace meldrok {
namespace {

constexpr unsigned char kBackspace = 0x08;
constexpr unsigned char kDelete = 0x7F;
constexpr unsigned char kEscape = 0x1B;
constexpr const char* kRubOut = "\b \b";

bool isContinuation(unsigned char byte) {
  return byte >= 0x80 && byte <= 0xBF;
}

// Length of the UTF-8 sequence a lead byte begins; 0 for a byte that begins none.
std::size_t sequenceLength(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) {
    return 2;
  }
  if (lead >= 0xE0 && lead <= 0xEF) {
    return 3;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    return 4;
  }
  return 0;
}

// The second byte of a sequence has a narrower range after some leads, which
// rules out overlong forms, surrogates and code points past U+10FFFF.
bool secondByteFits(unsigned char lead, unsigned char second) {
  switch (lead) {
    case 0xE0:
      return second >= 0xA0 && second <= 0xBF;
    case 0xED:
      return second >= 0x80 && second <= 0x9F;
    case 0xF0:
      return second >= 0x90 && second <= 0xBF;
    case 0xF4:
      return second >= 0x80 && second <= 0x8F;
    default:
      return isContinuation(second);
  }
}

}  // namespace

void LineEditor::start() {
  state_ = State::normal;
  line_.clear();
  characters_ = 0;
  partial_.clear();
  partialNeed_ = 0;
}

bool LineEditor::feed(unsigned char byte) {
  const bool afterCr = std::exchange(crJustEnded_, false);
  if (afterCr && byte == '\n') {
    return false;
  }
  switch (state_) {
    case State::afterEscape:
      if (byte == '[') {
        state_ = State::controlSequence;
        return false;
      }
      if (byte == 'O') {
        state_ = State::singleShift;
        return false;
      }
      escapeAlone();
      break;
    case State::controlSequence:
      if (byte >= 0x40 && byte <= 0x7E) {
        state_ = State::normal;
      }
      return false;
    case State::singleShift:
      state_ = State::normal;
      return false;
    case State::normal:
      break;
  }

  if (!partial_.empty()) {
    const bool fits = partial_.size() == 1
                          ? secondByteFits(static_cast<unsigned char>(partial_[0]), byte)
                          : isContinuation(byte);
    if (fits) {
      partial_ += static_cast<char>(byte);
      if (partial_.size() == partialNeed_) {
        append(partial_);
        partial_.clear();
      }
      return false;
    }
    partial_.clear();  // a broken sequence is dropped; the byte counts anew
  }

  if (byte == '\r' || byte == '\n') {
    crJustEnded_ = byte == '\r';
    enter();
    return true;
  }
  take(byte);
  return false;
}

void LineEditor::take(unsigned char byte) {
  if (byte == kBackspace || byte == kDelete) {
    eraseLast();
  } else if (byte == kEscape) {
    state_ = State::afterEscape;
  } else if (byte < 0x20) {
    // Tab and the other control keys do nothing.
  } else if (byte < 0x80 || !utf8_) {
    append(std::string(1, static_cast<char>(byte)));
  } else {
    takeMultibyte(byte);
  }
}

void LineEditor::takeMultibyte(unsigned char byte) {
  partialNeed_ = sequenceLength(byte);
  if (partialNeed_ != 0) {
    partial_.assign(1, static_cast<char>(byte));
  }
}

void LineEditor::escapeAlone() {
  state_ = State::normal;
  eraseAll();
}

bool LineEditor::finishAtEnd() {
  if (state_ == State::afterEscape) {
    escapeAlone();
  }
  partial_.clear();
  state_ = State::normal;
  if (line_.empty()) {
    return false;
  }
  enter();
  return true;
}

std::string LineEditor::takeEcho() {
  return std::exchange(echo_, std::string());
}

void LineEditor::append(const std::string& character) {
  if (characters_ >= kMaxCharacters) {
    return;
  }
  line_ += character;
  ++characters_;
  echo_ += character;
}

void LineEditor::eraseLast() {
  if (characters_ == 0) {
    return;
  }
  std::size_t size = line_.size() - 1;
  if (utf8_) {
    while (size > 0 && isContinuation(static_cast<unsigned char>(line_[size]))) {
      --size;
    }
  }
  line_.resize(size);
  --characters_;
  echo_ += kRubOut;
}

void LineEditor::eraseAll() {
  while (characters_ > 0) {
    eraseLast();
  }
}

void LineEditor::enter() {
  echo_ += '\n';
}

}  // namespace meldrok
