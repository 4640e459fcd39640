#include "console/terminal/charset.h"

#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstddef>
#include <string_view>

namespace meldrok {
namespace {

// A character set's name as iconv and the locales spell it in any of their
// ways: lower case, without '-' and '_' ("UTF-8", "utf8" -> "utf8").
std::string foldedCodeset(std::string_view codeset) {
  std::string folded;
  for (const char c : codeset) {
    if (c != '-' && c != '_') {
      folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
  }
  return folded;
}

bool writtenAsUtf8(std::string_view codeset) {
  const std::string name = foldedCodeset(codeset);
  return name.empty() || name == "utf8" || name == "ansix3.41968" || name == "ascii" ||
         name == "usascii";
}

// Bytes of the UTF-8 character that begins with `lead` (1 for a stray byte).
std::size_t characterLength(unsigned char lead) {
  if (lead >= 0xF0) {
    return 4;
  }
  if (lead >= 0xE0) {
    return 3;
  }
  if (lead >= 0xC0) {
    return 2;
  }
  return 1;
}

}  // namespace

CharsetConverter::CharsetConverter(const std::string& codeset) {
  if (writtenAsUtf8(codeset)) {
    return;
  }
  iconv_t cd = iconv_open(codeset.c_str(), "UTF-8");
  if (cd != reinterpret_cast<iconv_t>(-1)) {  // NOLINT(performance-no-int-to-ptr)
    handle_ = cd;
  }
}

CharsetConverter::~CharsetConverter() {
  if (handle_ != nullptr) {
    iconv_close(static_cast<iconv_t>(handle_));
  }
}

void CharsetConverter::convert(std::string_view utf8, std::string& out) {
  if (handle_ == nullptr) {
    out += utf8;
    return;
  }
  auto* cd = static_cast<iconv_t>(handle_);
  char* in = const_cast<char*>(utf8.data());  // NOLINT(cppcoreguidelines-pro-type-const-cast)
  std::size_t inLeft = utf8.size();
  while (inLeft > 0) {
    char buffer[256];
    char* to = buffer;
    std::size_t toLeft = sizeof buffer;
    const std::size_t done = iconv(cd, &in, &inLeft, &to, &toLeft);
    out.append(buffer, static_cast<std::size_t>(to - buffer));
    if (done != static_cast<std::size_t>(-1) || errno == E2BIG) {
      continue;
    }
    // A character the set lacks, or a broken sequence: one '?' in its place.
    out += '?';
    const std::size_t skip = std::min(inLeft, characterLength(static_cast<unsigned char>(*in)));
    in += skip;
    inLeft -= skip;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
}

bool localeNameMeansUtf8(std::string_view name) {
  if (name.empty() || name == "C" || name == "POSIX") {
    return true;
  }
  if (name.find('/') != std::string_view::npos) {
    return false;  // a locale given by path: only loading it tells
  }
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) {
    return false;
  }
  std::string_view codeset = name.substr(dot + 1);
  codeset = codeset.substr(0, codeset.find('@'));
  return foldedCodeset(codeset) == "utf8";
}

}  // namespace meldrok
