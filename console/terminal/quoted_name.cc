/*
 * Builds the quoted form by taking one valid character, or one bad byte, off the front of the view
 * at a time until it is empty.
 */
#include "console/terminal/quoted_name.h"

#include <array>
#include <cstddef>

#include "console/terminal/utf8.h"

namespace meldrok {
namespace {

void octal(unsigned char byte, std::string& out) {
  // Three digits each time, so a digit that follows in the name can't be read as part of the
  // escape: 0x1B gives \033.
  const std::array<char, 4> digits = {'\\', static_cast<char>('0' + (byte >> 6U)),
                                      static_cast<char>('0' + ((byte >> 3U) & 7U)),
                                      static_cast<char>('0' + (byte & 7U))};
  out.append(digits.data(), digits.size());
}

}  // namespace

std::string quotedName(std::string_view utf8) {
  std::string out = "'";
  while (!utf8.empty()) {
    const std::size_t length = utf8::validLength(utf8);
    const auto byte = static_cast<unsigned char>(utf8[0]);
    // C1 controls are U+0080..U+009F: 0xC2 0x80..0x9F.
    const bool c1 = length == 2 && byte == 0xC2 && static_cast<unsigned char>(utf8[1]) < 0xA0;
    // An invalid byte goes alone, so decoding resumes at the very next one; a C1 control loses
    // both its bytes, U+009B becoming \302\233.
    if (length == 0 || c1) {
      for (std::size_t i = 0; i < (c1 ? 2U : 1U); ++i) {
        octal(static_cast<unsigned char>(utf8[i]), out);
      }
      utf8.remove_prefix(c1 ? 2 : 1);
      continue;
    }
    if (byte == '\\' || byte == '\'') {
      out += '\\';
      out += static_cast<char>(byte);
    } else if (byte < 0x20 || byte == 0x7F) {
      octal(byte, out);
    } else {
      out.append(utf8.substr(0, length));
    }
    utf8.remove_prefix(length);
  }
  out += '\'';
  return out;
}

}  // namespace meldrok
