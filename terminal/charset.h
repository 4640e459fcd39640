#pragma once

#include <string>
#include <string_view>

namespace meldrok {

// Converts between the program's UTF-8 texts and the terminal's character
// set, both ways with the same rule. UTF-8, plain ASCII and a set iconv
// cannot reach are left as UTF-8; a character the other side lacks becomes
// '?'.
class CharsetConverter {
 public:
  explicit CharsetConverter(const std::string& codeset);
  CharsetConverter(const CharsetConverter&) = delete;
  CharsetConverter& operator=(const CharsetConverter&) = delete;
  ~CharsetConverter();

  // Texts are converted (and keys then come in the same 8-bit set).
  [[nodiscard]] bool active() const { return toSet_ != nullptr; }
  // UTF-8 into the set, appended to `out`.
  void convert(std::string_view utf8, std::string& out) const;
  // Text in the set (a line typed, a message of the system) as UTF-8.
  [[nodiscard]] std::string toUtf8(std::string_view text) const;

 private:
  void* toSet_ = nullptr;
  void* fromSet_ = nullptr;
};

// True when a locale name (the first of LC_ALL, LC_CTYPE and LANG that is
// set) can only lead to UTF-8 output: empty, "C", "POSIX", or a name whose
// codeset is UTF-8 (whether or not such a locale is installed, since a
// missing one falls back to plain ASCII). The locale need not be loaded.
bool localeNameMeansUtf8(std::string_view name);

}  // namespace meldrok
