#include "report/quoted_name.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "base/utf8.h"

namespace meldrok {
namespace {

void octal(unsigned char byte, std::string& out) {
  const std::array<char, 4> digits = {'\\', static_cast<char>('0' + (byte >> 6U)),
                                      static_cast<char>('0' + ((byte >> 3U) & 7U)),
                                      static_cast<char>('0' + (byte & 7U))};
  out.append(digits.data(), digits.size());
}

// A character that acts on the terminal or on the line rather than showing:
// a control (C0, DEL, C1), or a mark of direction or an invisible one
// (Unicode's Cf), which could reorder or hide what the line says.
bool hidden(std::string_view character) {
  const char32_t c = utf8::decode(character);
  return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0xAD || c == 0x61C || c == 0x180E ||
         (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2060 && c <= 0x206F) || (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF ||
         (c >= 0xE0000 && c <= 0xE01EF);  // tags and variation selectors
}

}  // namespace

std::string quotedName(std::string_view utf8) {
  std::string out = "'";
  while (!utf8.empty()) {
    const std::size_t length = utf8::validLength(utf8);
    if (length == 0 || hidden(utf8.substr(0, length))) {
      for (std::size_t i = 0; i < std::max<std::size_t>(length, 1); ++i) {
        octal(static_cast<unsigned char>(utf8[i]), out);
      }
      utf8.remove_prefix(std::max<std::size_t>(length, 1));
      continue;
    }
    if (utf8[0] == '\'') {
      out += "\\'";
    } else {
      out.append(utf8.substr(0, length));
    }
    utf8.remove_prefix(length);
  }
  out += '\'';
  return out;
}

}  // namespace meldrok
