#include "support/bidi.h"

#include <memory>
#include <stdexcept>
#include <vector>

#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace test {
namespace {

/// Text of the characters of the Basic Multilingual Plane, as every text of these tests is.
std::string shown(std::string_view line, UBiDiLevel paragraph_level) {
  const icu::UnicodeString logical = icu::UnicodeString::fromUTF8(icu::StringPiece(line.data(), line.size()));
  if (logical.isEmpty()) return "";
  UErrorCode status = U_ZERO_ERROR;
  const std::unique_ptr<UBiDi, decltype(&ubidi_close)> bidi(ubidi_open(), ubidi_close);
  ubidi_setPara(bidi.get(), logical.getBuffer(), logical.length(), paragraph_level, nullptr, &status);
  std::vector<int32_t> map(logical.length());
  ubidi_getVisualMap(bidi.get(), map.data(), &status);
  if (U_FAILURE(status)) throw std::runtime_error(u_errorName(status));
  icu::UnicodeString visual;
  for (const int32_t at : map) {
    const UChar32 character = logical.charAt(at);
    if (u_hasBinaryProperty(character, UCHAR_BIDI_CONTROL)) continue;
    // What runs from right to left shows its brackets turned.
    visual.append(ubidi_getLevelAt(bidi.get(), at) % 2 ? u_charMirror(character) : character);
  }
  std::string shown;
  visual.toUTF8String(shown);
  return shown;
}

}  // namespace

std::string shown_left_to_right(std::string_view line) {
  return shown(line, UBIDI_LTR);
}

std::string shown_alone(std::string_view text) {
  return shown(text, UBIDI_DEFAULT_LTR);
}

}  // namespace test
