// The number reader against a slow reference of the same grammar written
// here independently: regular expressions for the form, big-number digit
// arithmetic for the integer range, strtod for the real value.
#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <regex>
#include <string>

#include "console/number_parse.h"

namespace {

void require(bool condition) {
  if (!condition) {
    std::abort();
  }
}

// Decimal or hexadecimal digits compared as numbers with no overflow:
// leading zeros dropped, then by length, then digit by digit.
bool atMost(std::string digits, const std::string& limit) {
  digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
  if (digits.size() != limit.size()) {
    return digits.size() < limit.size();
  }
  return digits <= limit;
}

std::optional<std::int16_t> referenceInteger(const std::string& token) {
  static const std::regex form("([+-]?)(\\$([0-9A-Fa-f]+)|([0-9]+))");
  std::smatch m;
  if (!std::regex_match(token, m, form)) {
    return std::nullopt;
  }
  const bool minus = m[1] == "-";
  std::string digits = m[3].matched ? m[3].str() : m[4].str();
  for (char& c : digits) {
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  const bool hex = m[3].matched;
  // The signed 32-bit range, in either notation.
  const std::string limit =
      hex ? (minus ? "80000000" : "7FFFFFFF") : (minus ? "2147483648" : "2147483647");
  if (!atMost(digits, limit)) {
    return std::nullopt;
  }
  const long long magnitude = std::stoll(digits, nullptr, hex ? 16 : 10);
  const long long value = minus ? -magnitude : magnitude;
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFF));
}

std::optional<double> referenceReal(const std::string& token) {
  static const std::regex form("[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE]([+-]?)([0-9]+))?");
  std::smatch m;
  if (!std::regex_match(token, m, form)) {
    return std::nullopt;
  }
  if (m[2].matched && !atMost(m[4].str(), "63")) {
    return std::nullopt;
  }
  const double value = std::strtod(token.c_str(), nullptr);
  if (!(std::abs(value) <= 1.7e38)) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 200) {
    return 0;  // a line holds at most 126 characters
  }
  const std::string token(reinterpret_cast<const char*>(data), size);
  if (token.find('\0') != std::string::npos) {
    return 0;  // strtod would stop at it; the line editor never passes one
  }
  require(meldrok::parseInteger(token) == referenceInteger(token));
  const std::optional<double> real = meldrok::parseReal(token);
  const std::optional<double> expected = referenceReal(token);
  require(real.has_value() == expected.has_value());
  if (real) {
    require(std::bit_cast<std::uint64_t>(*real) == std::bit_cast<std::uint64_t>(*expected));
  }
  return 0;
}
