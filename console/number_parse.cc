#include "console/number_parse.h"

#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/powers.h"
#include "console/real.h"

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

constexpr auto kWholePowers = powersOf<std::uint64_t, 16>(10);

// The value of digits `whole`.`fraction` × 10^exponent (`token` spells it).
// Where the digits make an integer below 2^53 and the power of ten is one a
// double holds, one multiplication or division rounds correctly (Clinger);
// strtod does the rest. strtod reads the decimal point of LC_NUMERIC, which
// the program never sets: it is the C locale's. (std::from_chars would do as
// well but brings the maths library into every start of the program.)
double decimalValue(std::string_view token, std::string_view whole, std::string_view fraction,
                    int exponent) {
  constexpr std::uint64_t kExactLimit = std::uint64_t{1} << 53U;
  std::uint64_t mantissa = 0;
  bool fits = true;
  for (const std::string_view digits : {whole, fraction}) {
    for (const char c : digits) {
      mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
      fits = fits && mantissa < kExactLimit;
    }
  }
  int power = exponent - static_cast<int>(fraction.size());
  if (fits && power > 22 && power <= 22 + 15) {
    // 10^(power - 22) folded into the integer where it stays exact.
    const std::uint64_t scale = kWholePowers.at(static_cast<std::size_t>(power - 22));
    if (mantissa < kExactLimit / scale) {
      mantissa *= scale;
      power = 22;
    }
  }
  if (fits && power >= -22 && power <= 22) {
    const auto m = static_cast<double>(mantissa);
    return power >= 0 ? m * kTensAsDoubles.at(static_cast<std::size_t>(power))
                      : m / kTensAsDoubles.at(static_cast<std::size_t>(-power));
  }
  const std::string text(token);  // strtod wants the end marked
  return std::strtod(text.c_str(), nullptr);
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
  std::size_t at = 0;
  const auto digitsFrom = [&token](std::size_t from) {
    std::size_t end = from;
    while (end < token.size() && isDigit(token[end])) {
      ++end;
    }
    return end;
  };

  const std::size_t wholeEnd = digitsFrom(at);
  std::string_view whole = token.substr(0, wholeEnd);
  std::string_view fraction;
  at = wholeEnd;
  if (at < token.size() && token[at] == '.') {
    const std::size_t fractionEnd = digitsFrom(at + 1);
    fraction = token.substr(at + 1, fractionEnd - at - 1);
    at = fractionEnd;
  }
  if (whole.empty() && fraction.empty()) {
    return std::nullopt;
  }

  int exponent = 0;
  if (at < token.size() && (token[at] == 'e' || token[at] == 'E')) {
    std::string_view rest = token.substr(at + 1);
    const bool negativeExponent = takeSign(rest);
    if (rest.empty()) {
      return std::nullopt;
    }
    for (const char c : rest) {
      if (!isDigit(c)) {
        return std::nullopt;
      }
      exponent = exponent * 10 + (c - '0');
      if (exponent > 63) {
        return std::nullopt;
      }
    }
    exponent = negativeExponent ? -exponent : exponent;
    at = token.size();
  }
  if (at != token.size()) {
    return std::nullopt;
  }

  // The token is a number of the grammar now; what it stands for is the
  // correctly rounded double.
  const double value = decimalValue(token, whole, fraction, exponent);
  if (!(value <= kRealMax)) {
    return std::nullopt;
  }
  return minus ? -value : value;
}

}  // namespace meldrok
