/*
 * Turns a data URL into a PNG data URL: base64 to bytes, bytes to pixels, shrinking where needed,
 * then PNG and base64 again. The steps run in that order, and the first failure ends the
 * conversion. A picture that is already a small PNG is decoded and encoded anew as well.
 */
#include "office/image_convert.h"

#include <algorithm>

#include <fmt/format.h>

#include "base/crypto.h"
#include "base/trace.h"
#include "office/image.h"

namespace commands {
namespace {

using office::Image;

constexpr trace::Target TRACE("tallydesk_lib::commands");
constexpr size_t MAX_SIDE = 600;

Result<std::string> decode_data_url(std::string_view data_url) {
  const size_t comma = data_url.find(',');
  if (comma == data_url.npos) return fail("단계1: dataUrl 형식 아님 (콤마 없음)");
  // Only what stands before the comma is traced, not the picture data.
  TRACE.info("[image_convert] 단계1 OK — prefix: {}", data_url.substr(0, comma));

  Result<std::string> bytes = crypto::from_base64(data_url.substr(comma + 1));
  if (!bytes) return fail("단계2: base64 디코딩 실패 ({})", bytes.error());
  const unsigned char* first = crypto::raw(*bytes);
  TRACE.info("[image_convert] 단계2 OK — base64→bytes: {} bytes (앞 4 byte: [{:02X}])", bytes->size(),
             fmt::join(first, first + std::min<size_t>(bytes->size(), 4), ", "));
  return bytes;
}

Image shrink_to_fit(const Image& image) {
  const size_t longer = std::max(image.width, image.height);
  if (longer <= MAX_SIDE) {
    TRACE.info("[image_convert] 단계5 — 리사이즈 불필요 ({}x{})", image.width, image.height);
    return image;
  }
  // Rounds to the nearest pixel: in a picture 1000 wide and 333 high, the height becomes 200300 /
  // 1000 = 200. The lower bound matters for thin pictures: a side of 2 beside one of 5000 comes to
  // 0, which resize does not take.
  const auto scaled = [&](size_t side) {
    return std::max<size_t>((side * MAX_SIDE + longer / 2) / longer, 1);
  };
  const size_t width = scaled(image.width);
  const size_t height = scaled(image.height);
  TRACE.info("[image_convert] 단계5 — 리사이즈 {}x{} → {}x{}", image.width, image.height, width, height);
  return office::resize(image, width, height);
}

}  // namespace

Result<std::string> image_convert_to_png(const std::string& data_url) {
  TRACE.info("[image_convert] 시작 — dataUrl 길이: {}", data_url.size());
  const std::string bytes = TRY(decode_data_url(data_url));

  // An unknown format does not end the work here; decode_image makes the same lookup and fails,
  // and the name then goes into the error.
  const std::string_view format = office::image_format(bytes).value_or("unknown");
  TRACE.info("[image_convert] 단계3 OK — 감지 형식: {}", format);

  const Result<Image> image = office::decode_image(bytes);
  if (!image) {
    return fail("단계4: 디코딩 실패 ({}). 감지된 형식: {}. 비표준 색공간(CMYK)·손상·미지원 변형 가능",
                image.error(), format);
  }
  const std::string_view layout = image->has_alpha() ? "Rgba8" : "Rgb8";
  TRACE.info("[image_convert] 단계4 OK — {}x{}, color: {}", image->width, image->height, layout);

  const Result<std::string> png = office::encode_png(shrink_to_fit(*image));
  if (!png) return fail("단계6: PNG 인코딩 실패 ({})", png.error());
  TRACE.info("[image_convert] ✓ 완료 — PNG: {} bytes (감지: {}, color: {})", png->size(), format, layout);
  return "data:image/png;base64," + crypto::to_base64(*png);
}

}  // namespace commands
