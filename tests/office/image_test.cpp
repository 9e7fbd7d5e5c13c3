/*
 * Sends pictures to the conversion command as data URLs, decodes the PNG that comes back and
 * checks its size and a few pixels. The failure tests spoil a fixture in one place and look at
 * which step the message names. The resize tests skip the command and call office::resize on
 * pictures made by `paint`, whose result `pixel` reads back.
 */
#include "office/image.h"

#include <functional>

#include "base/crypto.h"
#include "support/driver.h"
#include "support/office_files.h"
#include "support/testing.h"

namespace test {
namespace {

using namespace std::string_literals;
using office::Image;
using Pixel = std::vector<int>;

// The pixel at 0, 0 decides the number of channels, so `pixel_at` must return as many values
// everywhere, each from 0 to 255.
Image paint(size_t width, size_t height, const std::function<Pixel(size_t x, size_t y)>& pixel_at) {
  const size_t channels = pixel_at(0, 0).size();
  const auto pixels = std::make_shared<std::uint8_t[]>(width * height * channels);
  for (size_t at = 0; at < width * height; ++at) {
    std::ranges::copy(pixel_at(at % width, at / width), pixels.get() + at * channels);
  }
  return {width, height, channels, width * channels, pixels};
}

Pixel pixel(const Image& image, size_t x, size_t y) {
  return {image.row(y) + x * image.channels, image.row(y) + (x + 1) * image.channels};
}

Json args_for(const std::string& bytes) {
  // The stated type is not a picture's, so the conversion has to go by the bytes.
  return {{"dataUrl", "data:text/plain;base64," + crypto::to_base64(bytes)}};
}

Image convert(Driver& app, const std::string& bytes) {
  const std::string prefix = "data:image/png;base64,";
  const auto url = app.ok("image_convert_to_png", args_for(bytes)).get<std::string>();
  EXPECT_THAT(url, StartsWith(prefix + "iVBORw0KGgo"));
  return office::decode_image(crypto::from_base64(url.substr(prefix.size())).value()).value();
}

TEST(ImageConversion, ReadsEachFormatAndRefusesItsTruncatedFile) {
  const std::pair<std::string, std::string> formats[] = {{"png", "Png"},   {"jpg", "Jpeg"},  {"gif", "Gif"},
                                                         {"webp", "WebP"}, {"tiff", "Tiff"}, {"bmp", "Bmp"},
                                                         {"ico", "Ico"}};
  Driver app;
  for (const auto& [extension, format] : formats) {
    SCOPED_TRACE(format);
    const std::string bytes = office_fixture("picture." + extension);  // From red at the top to blue.
    const Image image = convert(app, bytes);
    ASSERT_EQ(std::pair(image.width, image.height), std::pair(48UZ, 32UZ));
    // Some of the formats are lossy, so the red of the top row and the blue of the bottom row are
    // only checked to be strong.
    EXPECT_GT(pixel(image, 5, 0)[0], 220);
    EXPECT_GT(pixel(image, 5, 31)[2], 220);
    EXPECT_THAT(
        app.error("image_convert_to_png", args_for(bytes.substr(0, bytes.size() * 3 / 4))),
        testing::AllOf(StartsWith("단계4: 디코딩 실패 ("), HasSubstr("). 감지된 형식: " + format + ". ")));
  }
  EXPECT_THAT(app.trace(), HasSubstr("(앞 4 byte: [89, 50, 4E, 47])"));
}

TEST(ImageConversion, FitsInto600PixelsWithoutLosingASide) {
  // The longer side becomes 600 and the other follows: 5 / 2 = 2.5 is rounded to 3, and 1 / 10 is
  // raised to 1, since a side of 0 would leave no picture.
  const size_t cases[][4] = {{1200, 800, 600, 400}, {300, 900, 200, 600}, {600, 600, 600, 600},
                             {1200, 5, 600, 3},     {6000, 1, 600, 1},    {1, 6000, 1, 600}};
  const Pixel colour = {200, 30, 90};
  Driver app;
  for (const auto& [width, height, new_width, new_height] : cases) {
    const Image source = paint(width, height, [&](size_t, size_t) { return colour; });
    const Image image = convert(app, office::encode_png(source).value());
    ASSERT_EQ(std::pair(image.width, image.height), std::pair(new_width, new_height));
    EXPECT_EQ(pixel(image, new_width - 1, new_height - 1), colour);
  }
}

TEST(ImageConversion, TurnsAPhotographUpright) {
  // The literal is split because a hex escape takes in every hex digit after it: `\x22` would
  // swallow the E of Exif. The suffix keeps the zero bytes.
  const std::string rotate_right =
      "\xFF\xE1\0\x22"
      "Exif\0\0MM\0*\0\0\0\x08\0\1"
      "\x01\x12\0\3\0\0\0\1\0\6\0\0"
      "\0\0\0\0"s;
  Driver app;
  const Image image = convert(app, office_fixture("picture.jpg").insert(2, rotate_right));
  ASSERT_EQ(std::pair(image.width, image.height), std::pair(32UZ, 48UZ));
  // A turn to the right brings the red top edge to the right side.
  EXPECT_GT(pixel(image, 31, 5)[0], 220);
}

TEST(ImageConversion, NamesTheStepThatFailed) {
  Driver app;
  const auto error = [&](const Json& args) { return app.error("image_convert_to_png", args); };
  EXPECT_EQ(error({{"dataUrl", "QUJD"}}), "단계1: dataUrl 형식 아님 (콤마 없음)");
  EXPECT_THAT(error({{"dataUrl", "data:,QUI"}}), StartsWith("단계2: base64 디코딩 실패 ("));
  for (const std::string bytes : {"", "<svg xmlns='http://www.w3.org/2000/svg' width='1' height='1'/>"}) {
    EXPECT_THAT(error(args_for(bytes)),
                EndsWith("). 감지된 형식: unknown. 비표준 색공간(CMYK)·손상·미지원 변형 가능"));
  }

  std::string enormous = office_fixture("picture.jpg");
  // After the marker, two bytes of length and one of precision come height and width, two bytes
  // each. 0xEA60 is 60000.
  enormous.replace(enormous.find("\xFF\xC0") + 5, 4, "\xEA\x60\xEA\x60");
  EXPECT_THAT(error(args_for(enormous)),
              StartsWith("단계4: 디코딩 실패 (이미지가 너무 큽니다: 60000x60000)"));

  // Bitmaps whose fields claim gigabytes: pixels 3 GB into the file, before its first header ends, or a
  // header of 4 GB.
  for (const auto& [at, field] :
       {std::pair{10, "\xB3\xB3\xB3\xB3"}, {10, "\0\0\0\0"}, {14, "\xFF\xFF\xFF\xFF"}}) {
    std::string bitmap = office_fixture("picture.bmp");
    // The length is given because one of the fields consists of zero bytes, which would otherwise
    // end it.
    bitmap.replace(at, 4, field, 4);
    EXPECT_THAT(error(args_for(bitmap)), StartsWith("단계4: 디코딩 실패 (파일이 중간에 끊겼습니다)")) << at;
  }

  // The signature and header of a taller picture in front of sound data.
  const size_t header_bytes = 33;
  const std::string taller =
      office::encode_png(paint(4, 9, [](size_t, size_t) { return Pixel{1, 2, 3}; })).value();
  const std::string lower =
      office::encode_png(paint(4, 2, [](size_t, size_t) { return Pixel{1, 2, 3}; })).value();
  // Both pieces are intact by themselves, but the header promises nine rows and the data holds
  // two.
  EXPECT_THAT(error(args_for(taller.substr(0, header_bytes) + lower.substr(header_bytes))),
              StartsWith("단계4: "));
}

TEST(ImageResize, AveragesFineDetailAndKeepsHiddenColourOutOfEdges) {
  // Three columns go into one. Their plain mean would be 67 or 133, so a result near 100 needs a
  // filter that reaches into the neighbours.
  const Image stripes = paint(90, 9, [](size_t x, size_t) { return Pixel(3, x % 2 ? 200 : 0); });
  EXPECT_THAT(pixel(office::resize(stripes, 30, 3), 15, 1),
              testing::Each(testing::AllOf(testing::Ge(98), testing::Le(102))));

  const Image stamp =
      paint(40, 4, [](size_t x, size_t) { return x < 21 ? Pixel{255, 0, 0, 255} : Pixel{0, 255, 0, 0}; });
  const Image small = office::resize(stamp, 20, 2);
  // This pixel covers column 20, opaque red, and column 21, invisible green. The opacity is half
  // of 255, and the colour stays pure red because colours are weighted by opacity.
  EXPECT_THAT(pixel(small, 10, 0),
              ElementsAre(255, 0, 0, testing::AllOf(testing::Ge(127), testing::Le(128))));
  EXPECT_EQ(pixel(small, 19, 0)[3], 0);
}

}  // namespace
}  // namespace test
