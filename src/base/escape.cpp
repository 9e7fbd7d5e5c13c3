/*
 * Escapes or filters text in a single pass, byte by byte for HTML and addresses, and by whole
 * characters for XML.
 */
#include "base/escape.h"

#include <fmt/core.h>

#include "base/text.h"

namespace escape {

std::string html(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (const char c : text) {
    // Replacements are not looked at again, so no "&" is escaped twice. The bytes of longer UTF-8
    // characters match no case and pass unchanged.
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&#39;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

std::string drop_non_xml(std::string_view text) {
  std::string kept;
  kept.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    const char32_t c = text::next_char(text, at);
    // Below 0x20 only tab, line feed and carriage return stay.
    const bool allowed = c < 0x20 ? c == '\t' || c == '\n' || c == '\r' : c != 0xFFFE && c != 0xFFFF;
    if (allowed) text::append_char(kept, c);
  }
  return kept;
}

std::string url_component(std::string_view text) {
  constexpr std::string_view UNRESERVED =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~";
  std::string escaped;
  for (const char c : text) {
    if (UNRESERVED.contains(c)) {
      escaped += c;
    } else {
      // Without the cast a signed char would format as a negative number. "가" becomes "%EA%B0%80".
      escaped += fmt::format("%{:02X}", static_cast<unsigned char>(c));
    }
  }
  return escaped;
}

}  // namespace escape
