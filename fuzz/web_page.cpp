// Web pages as the corpus reads them.
#include <cstdint>
#include <string_view>

#include "base/text.h"
#include "knowledge/markup_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // The input may be invalid UTF-8, but the text taken from it must not be. The title's result
  // goes unchecked.
  if (!text::is_utf8(graph::html_to_text(bytes))) __builtin_trap();
  (void)graph::html_title(bytes);
  return 0;
}
