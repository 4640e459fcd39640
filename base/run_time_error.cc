#include "base/run_time_error.h"

#include <cstdio>
#include <string_view>
#include <utility>

namespace meldrok {
namespace {

// The location names the source file (a hash of its base name, so it does not
// depend on where the tree was built) and the line of the raising site.
std::uint16_t fileHash(std::string_view path) {
  const auto slash = path.find_last_of("/\\");
  if (slash != std::string_view::npos) {
    path.remove_prefix(slash + 1);
  }
  std::uint32_t hash = 2166136261U;
  for (const char c : path) {
    hash = (hash ^ static_cast<unsigned char>(c)) * 16777619U;
  }
  return static_cast<std::uint16_t>(hash ^ (hash >> 16U));
}

}  // namespace

RunTimeError::RunTimeError(int code, const char* file, int line)
    : code_(code), segment_(fileHash(file)), offset_(static_cast<std::uint16_t>(line)) {}

RunTimeError RunTimeError::bySignal(int signalNumber, int status, std::string explanation) {
  RunTimeError error(status);
  error.signal_ = signalNumber;
  error.explanation_ = std::move(explanation);
  return error;
}

RunTimeError RunTimeError::explained(int code, std::string message) {
  RunTimeError error(code);
  error.explanation_ = std::move(message);
  return error;
}

std::string RunTimeError::message() const {
  if (!explanation_.empty()) {
    return explanation_;
  }
  char text[64];
  std::snprintf(text, sizeof text, "Runtime error %03d at %04X:%04X.", code_ % 1000,
                static_cast<unsigned>(segment_), static_cast<unsigned>(offset_));
  return text;
}

}  // namespace meldrok
