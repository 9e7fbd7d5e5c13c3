// Texts in the character sets that web pages are sent in. Many Korean sites still send EUC-KR.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace charset {

/// The name as browsers take it: EUC-KR and its other names are CP949, which holds EUC-KR and the rest of
/// the Hangul syllables; Latin-1 and ASCII are windows-1252. Lower case otherwise.
std::string canonical(std::string_view label);

/// The bytes in UTF-8, or none when the charset is unknown or the bytes are not wholly text in it.
std::optional<std::string> to_utf8(std::string_view bytes, std::string_view label);

/// The value of the first `charset=` in the text, as a Content-Type header or a meta element gives it.
std::optional<std::string> declared_in(std::string_view text);

}  // namespace charset
