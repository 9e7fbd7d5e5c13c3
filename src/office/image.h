// Pictures: reading the common formats, scaling, and writing PNG.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace office {

/// Rows of RGB or RGBA pixels, one byte per channel; alpha is not premultiplied.
struct Image {
  size_t width = 0;
  size_t height = 0;
  size_t channels = 0;
  /// Bytes from one row to the next.
  size_t stride = 0;
  std::shared_ptr<const std::uint8_t[]> pixels;

  bool has_alpha() const { return channels == 4; }
  const std::uint8_t* row(size_t y) const { return pixels.get() + y * stride; }
};

/// The name of the format whose signature the bytes begin with, such as "Png".
std::optional<std::string_view> image_format(std::string_view bytes);

/// The picture, upright as the camera noted it; of an animation the first frame. A truncated file is an
/// error, and absurd dimensions are one before memory is taken for them.
Result<Image> decode_image(std::string_view bytes);

/// With the Lanczos filter of three lobes. No side may be 0.
Image resize(const Image& source, size_t width, size_t height);

Result<std::string> encode_png(const Image& image);

}  // namespace office
