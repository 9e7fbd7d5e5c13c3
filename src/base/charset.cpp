/*
 * Brings the many names of a charset down to one and converts bytes in that charset to UTF-8 with
 * iconv. `to_utf8` passes its label through `canonical` itself, so the raw value that
 * `declared_in` finds in a header or a page can be handed straight to it. Text that is already
 * UTF-8 is checked and copied, without a converter. Nothing is kept between calls.
 */
#include "base/charset.h"

#include <array>
#include <cerrno>
#include <memory>

#include <iconv.h>

#include "base/text.h"

namespace charset {
namespace {

struct Close {
  void operator()(void* converter) const { iconv_close(static_cast<iconv_t>(converter)); }
};

bool is_name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         std::string_view("-_.:+").find(c) != std::string_view::npos;
}

/// Byte by byte, since the text need not be UTF-8.
std::string ascii_lower(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lowered;
}

}  // namespace

std::string canonical(std::string_view label) {
  const std::string name = ascii_lower(text::trim(label));
  // Compared with a trimmed, lower-case label, so these entries have to be in lower case: " EUC-KR
  // " matches "euc-kr".
  static constexpr std::array KOREAN = {"euc-kr",         "cp949",          "windows-949",  "x-windows-949",
                                        "ks_c_5601-1987", "ks_c_5601-1989", "ksc5601",      "ksc_5601",
                                        "korean",         "iso-ir-149",     "csksc56011987"};
  for (const std::string_view korean : KOREAN) {
    if (name == korean) return "cp949";
  }
  for (const std::string_view latin : {"iso-8859-1", "latin1", "l1", "us-ascii", "ascii", "iso_8859-1"}) {
    if (name == latin) return "windows-1252";
  }
  if (name == "utf8" || name == "unicode-1-1-utf-8") return "utf-8";
  return name;
}

std::optional<std::string> to_utf8(std::string_view bytes, std::string_view label) {
  const std::string name = canonical(label);
  if (name == "utf-8") return text::is_utf8(bytes) ? std::optional(std::string(bytes)) : std::nullopt;
  const iconv_t opened = iconv_open("UTF-8", name.c_str());
  // iconv_open reports failure as -1, not null. The check stands before the unique_ptr, which
  // would otherwise try to close that value.
  if (opened == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  const std::unique_ptr<void, Close> converter(opened);

  // A first guess, not a bound: 100 euro signs in windows-1252 take 100 bytes, but 300 in UTF-8.
  // The buffer of 216 is then doubled once, to 432.
  std::string out(bytes.size() * 2 + 16, '\0');
  char* in = const_cast<char*>(bytes.data());
  size_t in_left = bytes.size();
  size_t written = 0;
  while (in_left > 0) {
    // Worked out anew in each round, since the resize below may move the buffer. iconv itself
    // moves `in` and `in_left` on, so the next round continues where the last one stopped.
    char* to = out.data() + written;
    size_t out_left = out.size() - written;
    const size_t done = iconv(opened, &in, &in_left, &to, &out_left);
    written = out.size() - out_left;
    if (done != static_cast<size_t>(-1)) break;
    if (errno != E2BIG) return std::nullopt;  // A byte that is no character, or half a character at the end.
    out.resize(out.size() * 2);
  }
  out.resize(written);
  return out;
}

std::optional<std::string> declared_in(std::string_view text) {
  const std::string lowered = ascii_lower(text);
  for (size_t at = lowered.find("charset"); at != std::string::npos; at = lowered.find("charset", at + 1)) {
    // 7 is the length of "charset". Where no "=" follows, the word was ordinary text and the
    // search goes on.
    size_t next = lowered.find_first_not_of(" \t\r\n", at + 7);
    if (next == std::string::npos || lowered[next] != '=') continue;
    next = lowered.find_first_not_of(" \t\r\n\"'", next + 1);
    if (next == std::string::npos) return std::nullopt;
    size_t end = next;
    while (end < lowered.size() && is_name_char(lowered[end])) ++end;
    // An empty value, as in "charset=;", does not end the search either.
    if (end > next) return lowered.substr(next, end - next);
  }
  return std::nullopt;
}

}  // namespace charset
