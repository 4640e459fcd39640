/*
 * Markup is built by appending to one string, out_, in the order of the calls. Text and attribute
 * values pass through escaped, while tag names, attribute names and raw markup go in as given. No
 * record of open elements is kept, so the caller must close them in reverse order of opening.
 */
#include "report/html_writer.h"

#include "base/utf8.h"

namespace meldrok {

std::string escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    // What XML cannot hold (a byte of no character, a control character
    // but tab and line end, U+FFFE and U+FFFF) becomes U+FFFD.
    const std::size_t length = utf8::validLength(text);
    const std::string_view character = text.substr(0, length);
    const auto byte = static_cast<unsigned char>(text[0]);
    // A length of 0 still consumes one byte, so the loop ends on malformed input too: byte FF
    // followed by "a" gives U+FFFD, then "a".
    text.remove_prefix(length == 0 ? 1 : length);
    if (length == 0 || (byte < 0x20 && byte != '\t' && byte != '\n') ||
        character == "\xEF\xBF\xBE" || character == "\xEF\xBF\xBF") {
      out += "\xEF\xBF\xBD";
      continue;
    }
    // The characters replaced below are all single bytes, so a longer one is copied whole.
    if (length > 1) {
      out += character;
      continue;
    }
    const char c = character[0];
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Leaves the tag unfinished, since open ends it with ">" and empty with "/>".
void HtmlWriter::startTag(std::string_view name, Attributes attributes) {
  out_ += '<';
  out_ += name;
  for (const auto& [key, value] : attributes) {
    out_ += ' ';
    out_ += key;
    out_ += "=\"";
    out_ += escaped(value);
    out_ += '"';
  }
}

HtmlWriter& HtmlWriter::open(std::string_view tag, Attributes attributes) {
  startTag(tag, attributes);
  out_ += '>';
  return *this;
}

HtmlWriter& HtmlWriter::close(std::string_view tag) {
  out_ += "</";
  out_ += tag;
  out_ += '>';
  return *this;
}

HtmlWriter& HtmlWriter::empty(std::string_view tag, Attributes attributes) {
  startTag(tag, attributes);
  out_ += "/>";
  return *this;
}

HtmlWriter& HtmlWriter::element(std::string_view tag, std::string_view text,
                                Attributes attributes) {
  open(tag, attributes);
  // The parameter hides the method of the same name, hence the explicit this.
  this->text(text);
  return close(tag);
}

HtmlWriter& HtmlWriter::text(std::string_view text) {
  out_ += escaped(text);
  return *this;
}

HtmlWriter& HtmlWriter::raw(std::string_view markup) {
  out_ += markup;
  return *this;
}

}  // namespace meldrok
