#include "terminal/charset.h"

#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstddef>
#include <string_view>

#include "base/utf8.h"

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

// Converts all of `in` with `handle`, a character that cannot be converted
// (or a broken sequence: `skip` tells its length) as one '?'.
template <typename Skip>
void convertWith(void* handle, std::string_view in, std::string& out, Skip skip) {
  auto* cd = static_cast<iconv_t>(handle);
  char* from = const_cast<char*>(in.data());  // NOLINT(cppcoreguidelines-pro-type-const-cast)
  std::size_t left = in.size();
  while (left > 0) {
    char buffer[256];
    char* to = buffer;
    std::size_t room = sizeof buffer;
    const std::size_t done = iconv(cd, &from, &left, &to, &room);
    out.append(buffer, static_cast<std::size_t>(to - buffer));
    if (done != static_cast<std::size_t>(-1) || errno == E2BIG) {
      continue;
    }
    out += '?';
    const std::size_t length = std::min(left, skip(static_cast<unsigned char>(*from)));
    from += length;
    left -= length;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
}

bool opened(iconv_t cd) {
  return cd != reinterpret_cast<iconv_t>(-1);  // NOLINT(performance-no-int-to-ptr)
}

}  // namespace

CharsetConverter::CharsetConverter(const std::string& codeset) {
  if (writtenAsUtf8(codeset)) {
    return;
  }
  iconv_t toSet = iconv_open(codeset.c_str(), "UTF-8");
  iconv_t fromSet = iconv_open("UTF-8", codeset.c_str());
  if (opened(toSet) && opened(fromSet)) {
    toSet_ = toSet;
    fromSet_ = fromSet;
    return;
  }
  for (iconv_t cd : {toSet, fromSet}) {
    if (opened(cd)) {
      iconv_close(cd);
    }
  }
}

CharsetConverter::~CharsetConverter() {
  if (active()) {
    iconv_close(static_cast<iconv_t>(toSet_));
    iconv_close(static_cast<iconv_t>(fromSet_));
  }
}

void CharsetConverter::convert(std::string_view utf8, std::string& out) const {
  if (!active()) {
    out += utf8;
    return;
  }
  // A broken sequence or a character the set lacks: its bytes are skipped.
  convertWith(toSet_, utf8, out, [](unsigned char lead) {
    const std::size_t length = utf8::length(lead);
    return length == 0 ? std::size_t{1} : length;
  });
}

std::string CharsetConverter::toUtf8(std::string_view text) const {
  if (!active()) {
    return std::string(text);
  }
  std::string out;
  convertWith(fromSet_, text, out, [](unsigned char /*byte*/) { return std::size_t{1}; });
  return out;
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
