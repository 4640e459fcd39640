#include "console/console.h"

#include <algorithm>
#include <string>

#include "console/number_format.h"
#include "console/number_parse.h"

namespace meldrok {

void Console::printPieces(std::span<const FormatPiece> pieces, const double* values) {
  text_.clear();
  for (const FormatPiece& piece : pieces) {
    if (piece.kind == FormatPiece::Kind::text) {
      text_ += piece.text;
    } else if (piece.kind == FormatPiece::Kind::real) {
      appendReal(text_, *values++, piece.width, piece.decimals);
    } else {
      appendInteger(text_, static_cast<long long>(*values++), piece.width);
    }
  }
  if (recorder_ != nullptr) {
    recorder_->text(text_);
  }
  terminal_.writeText(text_);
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
  readLine(true);
  skipRestOfLine();
}

std::string_view Console::nextToken() {
  for (;;) {
    pos_ = editor_.line().find_first_not_of(' ', pos_);
    if (pos_ != std::string::npos) {
      break;
    }
    if (!readLine(false)) {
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
bool Console::readLine(bool pause) {
  const bool live = terminal_.liveKeyboard();
  editor_.start(terminal_.column(), terminal_.width());
  for (;;) {
    const LineEditor::Result result = editor_.feed(terminal_.readKey(editor_.waitMs()));
    if (live) {
      terminal_.writeKeys(editor_.takeEcho());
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
      terminal_.lineEntered(editor_.line(), editor_.rowsDown());
    } else {
      terminal_.writeKeys(editor_.line());
      terminal_.writeKeys("\n");
    }
    if (recorder_ != nullptr) {
      recorder_->lineRead(terminal_.keysAsUtf8(editor_.line()), pause);
    }
    return true;
  }
}

}  // namespace meldrok
