#include "console/console.h"

#include <algorithm>

#include "console/number_format.h"
#include "console/number_parse.h"

namespace meldrok {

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
  pos_ = editor_.line().size();
}

std::string_view Console::nextToken() {
  for (;;) {
    pos_ = editor_.line().find_first_not_of(' ', pos_);
    if (pos_ != std::string::npos) {
      break;
    }
    if (!readLine()) {
      throw RunTimeError(kInvalidNumber);
    }
    pos_ = 0;
  }
  const std::string& line = editor_.line();
  const std::size_t end = std::min(line.find(' ', pos_), line.size());
  const std::string_view token(line.data() + pos_, end - pos_);
  pos_ = end;
  return token;
}

// One line from the keyboard; false when the input has ended. A live
// keyboard sees its keys echoed as they come, a script the finished line.
bool Console::readLine() {
  const bool live = terminal_.liveKeyboard();
  editor_.start(terminal_.column(), terminal_.width(), live);
  for (;;) {
    const LineEditor::Result result = editor_.feed(terminal_.readKey(live ? editor_.waitMs() : -1));
    if (live) {
      terminal_.writeEcho(editor_.takeEcho());
    }
    switch (result) {
      case LineEditor::Result::more:
        continue;
      case LineEditor::Result::ended:
        return false;
      case LineEditor::Result::line:
        break;
    }
    if (live) {
      terminal_.lineEntered(editor_.rowsDown());
    } else {
      terminal_.writeEcho(editor_.line());
      terminal_.writeEcho("\n");
    }
    return true;
  }
}

}  // namespace meldrok
