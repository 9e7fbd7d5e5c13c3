/*
 * Looks up the files built into the program by exact path and unpacks them from Brotli on each
 * request; nothing is cached. An unknown path and data that does not unpack both give no value.
 */
#include "shell/assets.h"

#include <algorithm>
#include <memory>

#include <brotli/decode.h>

#include "base/crypto.h"
#include "base/text.h"

namespace shell {
namespace {

std::optional<std::string> decompress(std::string_view compressed) {
  const std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> decoder(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), BrotliDecoderDestroyInstance);
  const uint8_t* input = crypto::raw(compressed);
  size_t unread = compressed.size();
  std::string plain;
  BrotliDecoderResult status = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
  while (status == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
    // With no output room offered, the decoder keeps the plain bytes in its own buffer, and the
    // inner loop takes them from there piece by piece. A `size` of 0 asks for as much as is ready.
    size_t no_room = 0;
    status = BrotliDecoderDecompressStream(decoder.get(), &unread, &input, &no_room, nullptr, nullptr);
    while (BrotliDecoderHasMoreOutput(decoder.get())) {
      size_t size = 0;
      const uint8_t* output = BrotliDecoderTakeOutput(decoder.get(), &size);
      plain.append(output, output + size);
    }
  }
  // Input that is cut short ends the loop with a request for more input, so a partial file is
  // never returned.
  if (status != BROTLI_DECODER_RESULT_SUCCESS) return std::nullopt;
  return plain;
}

}  // namespace

std::optional<std::string> AssetSet::content(std::string_view path) const {
  const auto asset = std::ranges::find(assets_, path, &embedded::Asset::path);
  return asset == assets_.end() ? std::nullopt : decompress(asset->compressed);
}

std::optional<std::string> AssetSet::script_hash(std::string_view path) const {
  const auto script = path.ends_with(".js") ? content(path) : std::nullopt;
  if (!script) return std::nullopt;
  // Line ends are unified before hashing, so a script has the same hash whether it was saved with
  // "\r\n" or "\n".
  return fmt::format("'sha256-{}'",
                     crypto::to_base64(crypto::sha256(text::replace_all(*script, "\r\n", "\n"))));
}

const char* AssetSet::content_type(std::string_view path) {
  if (path.ends_with(".html")) return "text/html";
  // Whatever is neither .html nor .css is served as a script, so another kind of file needs its
  // own case here.
  return path.ends_with(".css") ? "text/css" : "text/javascript";
}

}  // namespace shell
