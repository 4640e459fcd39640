#include "console/console.h"

#include <algorithm>

#include "console/number_format.h"
#include "console/number_parse.h"

namespace meldrok {
namespace {

// How long a lone Esc waits for the rest of a key sequence on a terminal.
constexpr int kEscapeWaitMs = 50;

}  // namespace

void Console::writeReal(Real value, int width, int decimals) {
  terminal_.writeText(formatReal(value.value(), width, decimals));
}

void Console::writeInteger(int value, int width) {
  terminal_.writeText(formatInteger(value, width));
}

std::int16_t Console::readInteger() {
  const auto value = parseInteger(nextToken());
  if (!value) {
    throw RunTimeError(kInvalidNumber);
  }
  return *value;
}

Real Console::readReal() {
  const auto value = parseReal(nextToken());
  if (!value) {
    throw RunTimeError(kInvalidNumber);
  }
  return *value;
}

void Console::pause() {
  readLine();
  line_.clear();
  pos_ = 0;
}

std::string_view Console::nextToken() {
  for (;;) {
    pos_ = line_.find_first_not_of(' ', pos_);
    if (pos_ != std::string::npos) {
      break;
    }
    auto line = readLine();
    if (!line) {
      throw RunTimeError(kInvalidNumber);
    }
    line_ = std::move(*line);
    pos_ = 0;
  }
  const std::size_t end = std::min(line_.find(' ', pos_), line_.size());
  const std::string_view token(line_.data() + pos_, end - pos_);
  pos_ = end;
  return token;
}

std::optional<std::string> Console::readLine() {
  const bool live = terminal_.liveKeyboard();
  bool ended = false;
  bool pending = true;
  {
    const LineMode mode(terminal_);
    editor_.start();
    while (!ended) {
      const int key = terminal_.readKey(live && editor_.escapePending() ? kEscapeWaitMs : -1);
      if (key == Terminal::kNoKey) {
        editor_.escapeAlone();
      } else if (key == Terminal::kEndOfInput) {
        pending = editor_.finishAtEnd();
        ended = true;
      } else {
        ended = editor_.feed(static_cast<unsigned char>(key));
      }
      if (live) {
        terminal_.writeEcho(editor_.takeEcho());
      }
    }
  }
  editor_.takeEcho();
  if (!pending) {
    return std::nullopt;
  }
  if (!live) {
    terminal_.writeEcho(editor_.line());
    terminal_.writeEcho("\n");
  }
  return editor_.line();
}

}  // namespace meldrok
