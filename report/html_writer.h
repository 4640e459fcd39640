#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace meldrok {

// Markup that is HTML5 and well-formed XML at once: every element closed,
// every attribute quoted, text and attribute values escaped.
class HtmlWriter {
 public:
  using Attributes = std::initializer_list<std::pair<std::string_view, std::string_view>>;

  HtmlWriter& open(std::string_view tag, Attributes attributes = {});
  HtmlWriter& close(std::string_view tag);
  // An element with no content: <tag .../>.
  HtmlWriter& empty(std::string_view tag, Attributes attributes = {});
  // An element holding only text.
  HtmlWriter& element(std::string_view tag, std::string_view text, Attributes attributes = {});
  HtmlWriter& text(std::string_view text);
  // Markup or a line break as it stands.
  HtmlWriter& raw(std::string_view markup);

  [[nodiscard]] const std::string& str() const { return out_; }

 private:
  void startTag(std::string_view name, Attributes attributes);

  std::string out_;
};

// `text` with & < > " ' as character references.
std::string escaped(std::string_view text);

}  // namespace meldrok
