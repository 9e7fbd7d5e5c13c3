// Pictures that the page hands over as data URLs.
#include <cstdint>
#include <string>
#include <string_view>

#include <sodium.h>

#include "office/image_convert.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  // The length counts the terminating NUL, which the resize below cuts off again: 3 bytes take 5
  // characters, of which 4 are kept.
  std::string encoded(sodium_base64_ENCODED_LEN(size, sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(encoded.data(), encoded.size(), data, size, sodium_base64_VARIANT_ORIGINAL);
  encoded.resize(encoded.find('\0'));
  (void)commands::image_convert_to_png("data:image/png;base64," + encoded);
  return 0;
}
