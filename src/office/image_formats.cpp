#include "office/image_formats.h"

#include <algorithm>
#include <cstdint>

namespace office {
namespace {

using namespace std::string_view_literals;

/// Bytes beyond the end read as 0.
size_t big_endian(std::string_view bytes, size_t at, size_t count) {
  size_t number = 0;
  for (size_t byte = at; byte < at + count; ++byte) {
    number = number << 8 | (byte < bytes.size() ? static_cast<std::uint8_t>(bytes[byte]) : 0);
  }
  return number;
}

size_t little_endian(std::string_view bytes, size_t at, size_t count) {
  size_t number = 0;
  while (count-- > 0) number = number << 8 | big_endian(bytes, at + count, 1);
  return number;
}

bool png_is_whole(std::string_view bytes) {
  constexpr size_t SIGNATURE_BYTES = 8;
  constexpr size_t CHUNK_FRAME_BYTES = 12;
  for (size_t at = SIGNATURE_BYTES; at + CHUNK_FRAME_BYTES <= bytes.size();) {
    if (bytes.substr(at + 4, 4) == "IEND") return true;
    at += CHUNK_FRAME_BYTES + big_endian(bytes, at, 4);
  }
  return false;
}

/// Segments are skipped by their length, because a thumbnail inside one has an end marker of its own.
bool jpeg_is_whole(std::string_view bytes) {
  constexpr size_t END_OF_IMAGE = 0xD9;
  for (size_t at = 0; (at = bytes.find('\xFF', at)) != bytes.npos;) {
    const size_t marker = big_endian(bytes, ++at, 1);
    if (marker == END_OF_IMAGE) return true;
    const bool has_length = marker >= 0xC0 && marker != 0xFF && (marker < 0xD0 || marker > END_OF_IMAGE);
    if (has_length) at += 1 + big_endian(bytes, at + 1, 2);
  }
  return false;
}

/// Up to the end of the first frame, which is the only one used.
bool gif_is_whole(std::string_view bytes) {
  const auto palette_bytes = [&](size_t flags_at) -> size_t {
    const size_t flags = big_endian(bytes, flags_at, 1);
    return flags & 0x80 ? 6 << (flags & 7) : 0;
  };
  for (size_t at = 13 + palette_bytes(10); at < bytes.size();) {
    const bool is_frame = bytes[at] == ',';
    at += is_frame ? 11 + palette_bytes(at + 9) : 2;
    // Frames and extensions alike go on in counted pieces, up to an empty one.
    while (const size_t piece = big_endian(bytes, at++, 1)) at += piece;
    if (is_frame) return at <= bytes.size();
  }
  return false;
}

bool webp_is_whole(std::string_view bytes) {
  return 8 + little_endian(bytes, 4, 4) <= bytes.size();
}

/// The loader notices missing pixels, but not missing values of the first directory, such as the palette.
bool tiff_is_whole(std::string_view bytes) {
  constexpr size_t BYTES_BY_TYPE[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};
  const auto number = bytes.starts_with("II") ? little_endian : big_endian;
  const size_t directory = number(bytes, 4, 4);
  for (size_t entry = 0, count = number(bytes, directory, 2); entry < count; ++entry) {
    const size_t at = directory + 2 + 12 * entry;
    const size_t type = number(bytes, at + 2, 2);
    const size_t size = type < std::size(BYTES_BY_TYPE) ? BYTES_BY_TYPE[type] * number(bytes, at + 4, 4) : 0;
    if (size > 4 && number(bytes, at + 8, 4) + size > bytes.size()) return false;
  }
  return true;
}

/// The loader takes memory for the headers, and for everything up to the pixels, at once and as much as their
/// fields claim; so the headers must end where the pixels begin, and those begin in the file.
bool bmp_is_whole(std::string_view bytes) {
  const size_t headers_end = 14 + little_endian(bytes, 14, 4);
  const size_t pixels = little_endian(bytes, 10, 4);
  return little_endian(bytes, 2, 4) <= bytes.size() && headers_end <= pixels && pixels <= bytes.size();
}

/// Each entry of the directory ends with the size and the offset of its picture.
bool ico_is_whole(std::string_view bytes) {
  for (size_t entry = 0, count = little_endian(bytes, 4, 2); entry < count; ++entry) {
    const size_t at = 6 + 16 * entry;
    if (little_endian(bytes, at + 8, 4) + little_endian(bytes, at + 12, 4) > bytes.size()) return false;
  }
  return true;
}

constexpr ImageFormat PNG{"Png", "png", png_is_whole, /*reports_rows=*/true};
constexpr ImageFormat JPEG{"Jpeg", "jpeg", jpeg_is_whole};
constexpr ImageFormat GIF{"Gif", "gif", gif_is_whole};
constexpr ImageFormat WEBP{"WebP", "webp", webp_is_whole};
constexpr ImageFormat TIFF{"Tiff", "tiff", tiff_is_whole};
constexpr ImageFormat BMP{"Bmp", "bmp", bmp_is_whole};
constexpr ImageFormat ICO{"Ico", "ico", ico_is_whole};

/// "?" stands for any byte.
constexpr std::pair<std::string_view, const ImageFormat*> SIGNATURES[] = {
    {"\x89PNG\r\n\x1A\n", &PNG}, {"\xFF\xD8\xFF", &JPEG}, {"GIF87a", &GIF},   {"GIF89a", &GIF},
    {"RIFF????WEBP", &WEBP},     {"II*\0"sv, &TIFF},      {"MM\0*"sv, &TIFF}, {"BM", &BMP},
    {"\0\0\1\0"sv, &ICO},
};

}  // namespace

const ImageFormat* find_image_format(std::string_view bytes) {
  const auto matches = [](char wanted, char found) { return wanted == '?' || wanted == found; };
  for (const auto& [signature, format] : SIGNATURES) {
    if (std::ranges::equal(signature, bytes.substr(0, signature.size()), matches)) return format;
  }
  return nullptr;
}

}  // namespace office
