/*
 * Lays out screen text for the terminal, and reads numbers token by token from lines built by the
 * line editor. One line can answer several prompts: a position in the last line marks where the
 * next token is looked for, and a new line is read only when nothing but spaces is left. A
 * recorder, where there is one, gets the same text and the finished input lines.
 */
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
      // Number pieces use up the values in order and text pieces use none, so the pieces must
      // match the arguments one for one.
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
  const std::string_view token = nextToken(false);
  const auto value = parseInteger(token);
  if (!value) {
    throw RunTimeError(kInvalidNumber).withHint(invalidNumberHint(token, false));
  }
  return *value;
}

Real Console::readReal() {
  const std::string_view token = nextToken(true);
  const auto value = parseReal(token);
  if (!value) {
    throw RunTimeError(kInvalidNumber).withHint(invalidNumberHint(token, true));
  }
  return *value;
}

void Console::pause() {
  readLine(true);
  // Marks the line just read as used up; otherwise the next number would be looked for in it.
  skipRestOfLine();
}

std::string invalidNumberHint(std::string_view token, bool real) {
  if (!real) {
    return "Ожидалось целое число, например 2.";
  }
  if (token.find(',') != std::string_view::npos) {
    return "Ожидалось число; дробная часть отделяется точкой, а не запятой: 12.5.";
  }
  return "Ожидалось число, например 12.5 или 1e3 (по модулю не больше 1.7e38).";
}

std::string_view Console::nextToken(bool real) {
  for (;;) {
    pos_ = editor_.line().find_first_not_of(' ', pos_);
    if (pos_ != std::string::npos) {
      break;
    }
    if (!readLine(false)) {
      throw RunTimeError(kInvalidNumber)
          .withHint(real ? "Ввод кончился, а ожидалось число."
                         : "Ввод кончился, а ожидалось целое число.");
    }
    // The failed search left npos here, so the new line has to be searched from its start.
    pos_ = 0;
  }
  const std::string& line = editor_.line();
  // For "  12 5" the first call returns "12" and leaves the position at 4. The next returns "5",
  // where find gives npos and the line's size takes its place. The token is a view into the
  // editor's line, so it holds only until another line is started.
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
        // Leaves only the switch; the finished line is handled below.
        break;
    }
    if (live) {
      terminal_.lineEntered(editor_.line(), editor_.rowsDown());
    } else if (!terminal_.typedByHand()) {
      terminal_.writeKeys(editor_.line());
      terminal_.writeKeys("\n");
    }
    terminal_.lineRead(editor_.line());
    if (recorder_ != nullptr) {
      recorder_->lineRead(terminal_.keysAsUtf8(editor_.line()), pause);
    }
    return true;
  }
}

}  // namespace meldrok
