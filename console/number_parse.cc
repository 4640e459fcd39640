#include "console/number_parse.h"

#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/real.h"

namespace meldrok {
namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

int hexValue(char c) {
  if (isDigit(c)) {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

// Takes a leading sign off `token`; true when it was a minus.
bool takeSign(std::string_view& token) {
  if (!token.empty() && (token.front() == '+' || token.front() == '-')) {
    const bool minus = token.front() == '-';
    token.remove_prefix(1);
    return minus;
  }
  return false;
}

}  // namespace

std::optional<std::int16_t> parseInteger(std::string_view token) {
  const bool minus = takeSign(token);
  const bool hex = !token.empty() && token.front() == '$';
  if (hex) {
    token.remove_prefix(1);
  }
  if (token.empty()) {
    return std::nullopt;
  }
  // The value, whatever its notation, lies in the signed 32-bit range.
  const std::int64_t limit = minus ? 2147483648LL : 2147483647LL;
  const int base = hex ? 16 : 10;
  std::int64_t magnitude = 0;
  for (const char c : token) {
    const int digit = hex ? hexValue(c) : (isDigit(c) ? c - '0' : -1);
    if (digit < 0) {
      return std::nullopt;
    }
    magnitude = magnitude * base + digit;
    if (magnitude > limit) {
      return std::nullopt;
    }
  }
  const std::int64_t value = minus ? -magnitude : magnitude;
  return static_cast<std::int16_t>(
      static_cast<std::uint16_t>(static_cast<std::uint64_t>(value) & 0xFFFFU));
}

std::optional<double> parseReal(std::string_view token) {
  const bool minus = takeSign(token);
  const auto digitsFrom = [&token](std::size_t from) {
    std::size_t end = from;
    while (end < token.size() && isDigit(token[end])) {
      ++end;
    }
    return end;
  };

  // Digits with an optional point, not both sides empty.
  std::size_t at = digitsFrom(0);
  bool digits = at > 0;
  if (at < token.size() && token[at] == '.') {
    const std::size_t fractionEnd = digitsFrom(at + 1);
    digits = digits || fractionEnd > at + 1;
    at = fractionEnd;
  }
  if (!digits) {
    return std::nullopt;
  }
  // An exponent of -63..63.
  if (at < token.size() && (token[at] == 'e' || token[at] == 'E')) {
    std::string_view rest = token.substr(at + 1);
    takeSign(rest);
    if (rest.empty()) {
      return std::nullopt;
    }
    int exponent = 0;
    for (const char c : rest) {
      if (!isDigit(c)) {
        return std::nullopt;
      }
      exponent = exponent * 10 + (c - '0');
      if (exponent > 63) {
        return std::nullopt;
      }
    }
    at = token.size();
  }
  if (at != token.size()) {
    return std::nullopt;
  }

  // The token is a number of the grammar now; strtod gives the correctly
  // rounded double it stands for. It reads the decimal point of
  // LC_NUMERIC, which the program never sets: the C locale's point.
  const std::string text(token);
  const double value = std::strtod(text.c_str(), nullptr);
  if (!(value <= kRealMax)) {
    return std::nullopt;
  }
  return minus ? -value : value;
}

}  // namespace meldrok
