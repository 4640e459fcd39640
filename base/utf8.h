#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace meldrok::utf8 {

// A byte that continues a character begun before it.
constexpr bool isContinuation(unsigned char byte) {
  return (byte & 0xC0U) == 0x80U;
}

// Bytes of the character a lead byte begins: 1 for ASCII, 0 for a byte that
// begins none (a continuation, or a lead no valid character has).
constexpr std::size_t length(unsigned char lead) {
  if (lead < 0x80) {
    return 1;
  }
  if (lead >= 0xC2 && lead <= 0xDF) {
    return 2;
  }
  if (lead >= 0xE0 && lead <= 0xEF) {
    return 3;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    return 4;
  }
  return 0;
}

// The second byte has a narrower range after some leads, which rules out
// overlong forms, surrogates and code points past U+10FFFF.
constexpr bool secondByteFits(unsigned char lead, unsigned char second) {
  switch (lead) {
    case 0xE0:
      return second >= 0xA0 && second <= 0xBF;
    case 0xED:
      return second >= 0x80 && second <= 0x9F;
    case 0xF0:
      return second >= 0x90 && second <= 0xBF;
    case 0xF4:
      return second >= 0x80 && second <= 0x8F;
    default:
      return isContinuation(second);
  }
}

// Bytes of the valid character at the start of `text` (not empty), or 0
// where none begins there.
constexpr std::size_t validLength(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  const std::size_t bytes = length(lead);
  if (bytes == 0 || bytes > text.size()) {
    return 0;
  }
  if (bytes > 1 && !secondByteFits(lead, static_cast<unsigned char>(text[1]))) {
    return 0;
  }
  for (std::size_t i = 2; i < bytes; ++i) {
    if (!isContinuation(static_cast<unsigned char>(text[i]))) {
      return 0;
    }
  }
  return bytes;
}

// The code point of one valid character (its validLength bytes).
constexpr char32_t decode(std::string_view character) {
  constexpr std::array<unsigned char, 5> kLeadBits = {0, 0x7F, 0x1F, 0x0F, 0x07};
  char32_t c = static_cast<unsigned char>(character[0]) & kLeadBits.at(character.size());
  for (const char byte : character.substr(1)) {
    c = c << 6U | (static_cast<unsigned char>(byte) & 0x3FU);
  }
  return c;
}

// Characters in a text: every byte that does not continue one.
constexpr std::size_t characters(std::string_view text) {
  std::size_t count = 0;
  for (const char c : text) {
    count += isContinuation(static_cast<unsigned char>(c)) ? 0 : 1;
  }
  return count;
}

// Appends the encoding of code point `c`.
inline void append(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
    return;
  }
  const int tail = c < 0x800 ? 1 : c < 0x10000 ? 2 : 3;
  constexpr unsigned char kLeads[] = {0, 0xC0, 0xE0, 0xF0};
  out += static_cast<char>(kLeads[tail] | (c >> (6 * tail)));
  for (int i = tail - 1; i >= 0; --i) {
    out += static_cast<char>(0x80 | ((c >> (6 * i)) & 0x3F));
  }
}

}  // namespace meldrok::utf8
