// Word-processor documents and workbooks: whatever the bytes, a reader answers text or an error.
#include <cstdint>
#include <string_view>

#include "base/text.h"
#include "office/document_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte chooses the reader, so that one corpus serves the three formats.
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const auto read = data[0] % 3 == 0   ? office::docx_text
                    : data[0] % 3 == 1 ? office::xlsx_text
                                       : office::xls_text;
  if (const auto text = read(bytes); text && !text::is_utf8(*text)) __builtin_trap();
  return 0;
}
