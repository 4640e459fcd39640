#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace meldrok {

// Every exit status the program ends with but 0.
enum ExitStatus : int {
  kUsageStatus = 2,    // a command line not understood, a report that cannot be made
  kWriteFailed = 101,  // the screen (or the report) cannot be written
  kInvalidNumber = 106,
  kDivisionByZero = 200,
  kFloatOverflow = 205,
  kInvalidFloatOperation = 207,
  kSignalBase = 128,   // ended by signal n: 128 + n, as a shell reports it
  kReaderGone = 141,   // 128 + SIGPIPE: the screen is a pipe nobody reads
  kInterrupted = 255,  // Ctrl+C
};

// The one way a run ends early: thrown where the fault happens, reported once
// in main, so every destructor (the terminal guard above all) still runs.
class RunTimeError {
 public:
  // The raising site's file and line name the location (the builtins, not
  // std::source_location, so that every tool of the tree parses it).
  explicit RunTimeError(int code, const char* file = __builtin_FILE(), int line = __builtin_LINE());

  // Stopped by a signal rather than by a fault of the calculation; the
  // explanation, where given, is said as the run ends.
  static RunTimeError bySignal(int signalNumber, int status, std::string explanation = {});
  // A failure whose report is `message` instead of the run-time error line.
  static RunTimeError explained(int code, std::string message);

  // A line for a person reading the message: what was expected instead.
  [[nodiscard]] RunTimeError withHint(std::string hint) && {
    hint_ = std::move(hint);
    return std::move(*this);
  }
  [[nodiscard]] const std::string& hint() const { return hint_; }

  [[nodiscard]] int code() const { return code_; }
  [[nodiscard]] bool hasExplanation() const { return !explanation_.empty(); }
  [[nodiscard]] int signalNumber() const { return signal_; }
  // "Runtime error NNN at SSSS:OOOO." (without the line end), or the
  // explanation given.
  [[nodiscard]] std::string message() const;

 private:
  int code_;
  int signal_ = 0;
  std::string explanation_;
  std::string hint_;
  std::uint16_t segment_ = 0;
  std::uint16_t offset_ = 0;
};

// How a run ended: its exit status, and for an early end the signal or the
// run-time error message.
struct RunEnding {
  int status = 0;
  int signalNumber = 0;
  std::string message;
  std::string hint;  // what was expected, for a number that could not be read
};

}  // namespace meldrok
