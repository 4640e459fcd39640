#include "console/console.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "console/number_format.h"
#include "console/number_parse.h"

namespace meldrok {

// The text is laid out in a buffer of the call's own and goes to the
// terminal in one piece (or a few, for a whole screen).
void Console::printPieces(std::span<const FormatPiece> pieces, const double* values) {
  std::array<char, 2048>
      buffer;  // NOLINT(cppcoreguidelines-pro-type-member-init): written before read
  char* out = buffer.data();
  const auto room = [&] { return static_cast<std::size_t>(buffer.data() + buffer.size() - out); };
  const auto spill = [&] {
    terminal_.writeText(
        std::string_view(buffer.data(), static_cast<std::size_t>(out - buffer.data())));
    out = buffer.data();
  };
  for (const FormatPiece& piece : pieces) {
    if (piece.kind == FormatPiece::Kind::text) {
      if (piece.text.size() > room()) {
        spill();
        if (piece.text.size() > room()) {
          terminal_.writeText(piece.text);
          continue;
        }
      }
      std::memcpy(out, piece.text.data(), piece.text.size());
      out += piece.text.size();
      continue;
    }
    if (room() < kMaxNumberText + static_cast<std::size_t>(piece.width)) {
      spill();
    }
    char* const start = out;
    const double value = *values++;
    out = piece.kind == FormatPiece::Kind::real ? writeRealText(out, value, piece.decimals)
                                                : writeIntegerText(out, std::llround(value));
    out = padToWidth(start, out, piece.width);
  }
  spill();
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
