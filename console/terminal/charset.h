#pragma once

#include <string>
#include <string_view>

namespace meldrok {

// Converts the program's UTF-8 texts to the screen's character set. UTF-8,
// plain ASCII and a set iconv cannot reach are left as UTF-8; a character
// the set lacks becomes '?'.
class CharsetConverter {
 public:
  explicit CharsetConverter(const std::string& codeset);
  CharsetConverter(const CharsetConverter&) = delete;
  CharsetConverter& operator=(const CharsetConverter&) = delete;
  ~CharsetConverter();

  // Texts are converted (and keys then come in the same 8-bit set).
  [[nodiscard]] bool active() const { return handle_ != nullptr; }
  void convert(std::string_view utf8, std::string& out);

 private:
  void* handle_ = nullptr;
};

// True when a locale name (the first of LC_ALL, LC_CTYPE and LANG that is
// set) can only lead to UTF-8 output: empty, "C", "POSIX", or a name whose
// codeset is UTF-8 (whether or not such a locale is installed, since a
// missing one falls back to plain ASCII). The locale need not be loaded.
bool localeNameMeansUtf8(std::string_view name);

}  // namespace meldrok
