/*
 * Decodes 8-bit text to UTF-8 by way of UTF-16, with an ICU converter that is opened once per
 * `CodePage`. The converter holds state, so two threads must not decode with one object at the
 * same time.
 */
#include "office/code_page.h"

#include <climits>

#include <fmt/core.h>
#include <unicode/ucnv.h>

#include "base/text.h"
#include "office/utf16.h"

namespace office {
namespace {

UConverter* open_converter(std::uint16_t number) {
  std::string name;
  switch (number) {
    case 367:
      name = "US-ASCII";
      break;
    case 1200:  // Excel 97's own mark: an 8-bit text holds the low halves of UTF-16 units.
      name = "ISO-8859-1";
      break;
    case 32768:
      name = "macintosh";
      break;
    case 32769:
      name = "windows-1252";
      break;
    default:
      name = fmt::format("windows-{}", number);
  }
  UErrorCode status = U_ZERO_ERROR;
  UConverter* converter = ucnv_open(name.c_str(), &status);
  if (U_SUCCESS(status)) return converter;
  // ICU functions do nothing when the status passed in is already a failure, so it is cleared
  // before the second try.
  status = U_ZERO_ERROR;
  return ucnv_open("windows-1252", &status);
}

}  // namespace

void CodePage::Close::operator()(UConverter* converter) const {
  ucnv_close(converter);
}

CodePage::CodePage(std::uint16_t number) : converter_(open_converter(number)) {}

std::string CodePage::decode(std::string_view bytes) {
  // ICU takes lengths as `int32_t`.
  if (bytes.size() > INT32_MAX / 2) return text::lossy(bytes);
  // One unit for each byte, and one for the terminator. Should that be too small, ICU reports the
  // length it needs, and the second attempt has that much room.
  std::u16string units(bytes.size() + 1, u'\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = ucnv_toUChars(converter_.get(), units.data(), static_cast<int32_t>(units.size()),
                                         bytes.data(), static_cast<int32_t>(bytes.size()), &status);
    if (U_SUCCESS(status)) return from_utf16(std::u16string_view(units).substr(0, length));
    if (status != U_BUFFER_OVERFLOW_ERROR) break;
    units.resize(static_cast<size_t>(length) + 1);
  }
  return text::lossy(bytes);
}

}  // namespace office
