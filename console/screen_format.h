#pragma once

#include <algorithm>
#include <array>
#include <concepts>
#include <cstddef>
#include <span>
#include <string_view>
#include <type_traits>

#include "base/real.h"

namespace meldrok {

// One piece of a screen line's format: literal text, or a number written
// (w:d) for a real ("{4.1}") or (w) for an integer ("{2}"), w and d of one
// or two digits. Screens have no braces of their own, so a brace always
// opens a placeholder.
struct FormatPiece {
  enum class Kind { text, real, integer, malformed };
  Kind kind = Kind::malformed;
  std::string_view text;
  int width = 0;
  int decimals = 0;
};

// The piece of `format` that starts at `at` (below its size); moves `at` to
// the next one.
constexpr FormatPiece nextPiece(std::string_view format, std::size_t& at) {
  if (format[at] != '{') {
    const std::size_t end = std::min(format.find_first_of("{}", at), format.size());
    const std::size_t start = at;
    at = end == start ? start + 1 : end;  // a lone '}' is malformed
    return end == start ? FormatPiece{}
                        : FormatPiece{FormatPiece::Kind::text, format.substr(start, end - start)};
  }
  std::size_t p = at + 1;
  const auto number = [&format, &p](int& value) {
    const std::size_t start = p;
    value = 0;
    while (p < format.size() && p - start < 2 && format[p] >= '0' && format[p] <= '9') {
      value = value * 10 + (format[p] - '0');
      ++p;
    }
    return p > start;
  };
  FormatPiece piece{FormatPiece::Kind::integer, {}, 0, 0};
  bool wellFormed = number(piece.width);
  if (wellFormed && p < format.size() && format[p] == '.') {
    ++p;
    piece.kind = FormatPiece::Kind::real;
    wellFormed = number(piece.decimals);
  }
  wellFormed = wellFormed && p < format.size() && format[p] == '}';
  at = wellFormed ? p + 1 : at + 1;
  return wellFormed ? piece : FormatPiece{};
}

namespace format_detail {

// Called only where a format is wrong, which makes its check fail to compile.
inline void formatError(const char* /*why*/) {}

template <typename T>
constexpr FormatPiece::Kind kindOf() {
  if constexpr (std::is_same_v<std::remove_cvref_t<T>, Real>) {
    return FormatPiece::Kind::real;
  } else {
    static_assert(std::integral<std::remove_cvref_t<T>>, "a screen number is a Real or an integer");
    return FormatPiece::Kind::integer;
  }
}

}  // namespace format_detail

// A screen line's format, split into its pieces when the program is
// compiled and checked against the arguments given with it: every
// placeholder well formed, one argument of its kind each, none left over.
template <typename... Args>
class ScreenFormat {
 public:
  template <typename Text>
  requires std::convertible_to<const Text&, std::string_view>
  consteval ScreenFormat(const Text& text) {  // NOLINT(google-explicit-constructor)
    constexpr std::array<FormatPiece::Kind, sizeof...(Args) + 1> kinds{
        format_detail::kindOf<Args>()..., FormatPiece::Kind::malformed};
    const std::string_view format(text);
    std::size_t argument = 0;
    for (std::size_t at = 0; at < format.size();) {
      const FormatPiece piece = nextPiece(format, at);
      if (piece.kind == FormatPiece::Kind::malformed) {
        format_detail::formatError("a brace that is no placeholder of the form {w} or {w.d}");
      } else if (piece.kind != FormatPiece::Kind::text) {
        if (argument >= sizeof...(Args)) {
          format_detail::formatError("more placeholders than arguments");
        } else if (kinds.at(argument) != piece.kind) {
          format_detail::formatError("{w.d} takes a Real, {w} an integer");
        }
        ++argument;
      }
      if (count_ < pieces_.size()) {
        pieces_.at(count_++) = piece;
      }
    }
    if (argument != sizeof...(Args)) {
      format_detail::formatError("more arguments than placeholders");
    }
  }

  [[nodiscard]] constexpr std::span<const FormatPiece> pieces() const {
    return {pieces_.data(), count_};
  }

 private:
  // Text and placeholders alternate: at most one text piece around each.
  std::array<FormatPiece, 2 * sizeof...(Args) + 1> pieces_{};
  std::size_t count_ = 0;
};

}  // namespace meldrok
