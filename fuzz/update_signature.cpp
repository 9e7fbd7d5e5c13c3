// Update signatures: any signature file and content is judged, never read out of bounds.
#include <cstdint>
#include <string_view>

#include "shell/minisign.h"

namespace {

// The key that signed the seed; its secret half was thrown away.
constexpr std::string_view KEY =
    "untrusted comment: minisign public key 63E301269E32B41B\n"
    "RWQbtDKeJgHjY2A+kiCl59qV2HkY+y2yAEN0sTr9fuW9Mejk+JdZfywQ\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // The first NUL parts the signature file from the content it claims to sign.
  const size_t cut = bytes.find('\0');
  const std::string_view signature = bytes.substr(0, cut);
  const std::string_view content = cut == std::string_view::npos ? "" : bytes.substr(cut + 1);
  (void)shell::verify_minisign(content, signature, KEY);
  return 0;
}
