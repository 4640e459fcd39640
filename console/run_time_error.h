#pragma once

#include <cstdint>
#include <string>

namespace meldrok {

// Exit statuses of the run-time errors the program can end with.
enum ErrorCode : int {
  kWriteFailed = 101,  // the screen (or the report) cannot be written
  kInvalidNumber = 106,
  kDivisionByZero = 200,
  kFloatOverflow = 205,
  kInvalidFloatOperation = 207,
  kInterrupted = 255,
};

// The one way a run ends early: thrown where the fault happens, reported once
// in main, so every destructor (the terminal guard above all) still runs.
class RunTimeError {
 public:
  // The raising site's file and line name the location (the builtins, not
  // std::source_location, so that every tool of the tree parses it).
  explicit RunTimeError(int code, const char* file = __builtin_FILE(), int line = __builtin_LINE());

  // Stopped by a signal rather than by a fault of the calculation.
  static RunTimeError bySignal(int signalNumber, int status);

  [[nodiscard]] int code() const { return code_; }
  [[nodiscard]] int signalNumber() const { return signal_; }
  // "Runtime error NNN at SSSS:OOOO." (without the line end).
  [[nodiscard]] std::string message() const;

 private:
  int code_;
  int signal_ = 0;
  std::uint16_t segment_ = 0;
  std::uint16_t offset_ = 0;
};

}  // namespace meldrok
