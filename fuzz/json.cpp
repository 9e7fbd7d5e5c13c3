// JSON from anywhere: a parse either fails or gives a value that writes and reads back as itself.
#include "base/json.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto value = json::parse(text);
  if (!value) return 0;
  const auto again = json::parse(json::compact(*value));
  if (!again || *again != *value) __builtin_trap();
  (void)json::pretty(*value);
  return 0;
}
