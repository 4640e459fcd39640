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

}  // namespace meldrok
