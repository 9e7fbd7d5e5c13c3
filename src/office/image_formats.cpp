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

constexpr ImageFormat PNG{"Png", "png", png_is_whole};
constexpr ImageFormat JPEG{"Jpeg", "jpeg", jpeg_is_whole};
constexpr ImageFormat GIF{"Gif", "gif"};
constexpr ImageFormat WEBP{"WebP", "webp"};
constexpr ImageFormat TIFF{"Tiff", "tiff"};
constexpr ImageFormat BMP{"Bmp", "bmp"};
constexpr ImageFormat ICO{"Ico", "ico"};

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
