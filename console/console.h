#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "base/real.h"
#include "console/line_editor.h"
#include "console/screen_format.h"
#include "console/session_recorder.h"
#include "terminal/terminal.h"

namespace meldrok {

// The console operations every screen and answer goes through.
// What a prompt expected, where `token` could not be read as its number
// (`real`, or a whole number): the line for a person under the run-time
// error 106.
std::string invalidNumberHint(std::string_view token, bool real);

class Console {
 public:
  // `recorder`, when given, takes down everything the screens show.
  explicit Console(Terminal& terminal, SessionRecorder* recorder = nullptr)
      : terminal_(terminal),
        recorder_(recorder),
        editor_(terminal.utf8Keys(), terminal.liveKeyboard()) {}

  void clearScreen() {
    terminal_.clearScreen();
    if (recorder_ != nullptr) {
      recorder_->cleared();
    }
  }

  // Screen text as it appears, "\n" ending a line, with its numbers in the
  // placeholders: console.print("Smax={4.1} МПа\n", Smax).
  template <typename... Args>
  void print(ScreenFormat<std::type_identity_t<Args>...> format, const Args&... args) {
    const std::array<double, sizeof...(Args) + 1> values{valueOf(args)..., 0.0};
    printPieces(format.pieces(), values.data());
  }

  // Key bytes (a name the command line gave) as UTF-8 text.
  [[nodiscard]] std::string keysAsUtf8(std::string_view keys) const {
    return terminal_.keysAsUtf8(keys);
  }
  // Everything written, out to the screen.
  void flush() { terminal_.flush(); }
  // A report line on standard error, after the screen is flushed; `hint`
  // follows it where a person reads it.
  void writeError(std::string_view message, std::string_view hint = {}) {
    terminal_.writeError(message, hint);
  }

  // The first number on the next line that is not blank; run-time error 106
  // when it is no number of the kind or the input has ended.
  std::int16_t readInteger();
  Real readReal();
  // Drops what is left of the line the last number came from.
  void skipRestOfLine() { pos_ = editor_.line().size(); }
  // Reads one line and ignores it; returns at once at the end of input.
  void pause();

 private:
  static double valueOf(Real value) { return value.value(); }
  template <typename Integer>
  requires std::is_integral_v<Integer>
  static double valueOf(Integer value) { return static_cast<double>(value); }

  void printPieces(std::span<const FormatPiece> pieces, const double* values);
  bool readLine(bool pause);
  // The next token of the line, a new line read where it is used up; `real`:
  // a real number is awaited (for the hint of a failure).
  std::string_view nextToken(bool real);

  Terminal& terminal_;
  SessionRecorder* recorder_;
  LineEditor editor_;
  std::size_t pos_ = 0;  // where the next number is looked for in the last line
  std::string text_;     // a print's text, laid out
};

}  // namespace meldrok
