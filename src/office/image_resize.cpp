// Each new row is blended from the source rows around it and then narrowed, so only one row of intermediate
// values exists at a time. Colours count by their alpha: what hides behind a transparent pixel must not
// darken the edge of a stamp.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "office/image.h"

namespace office {
namespace {

constexpr double LOBES = 3;
constexpr size_t ALPHA = 3;

double lanczos(double x) {
  if (x == 0) return 1;
  if (std::abs(x) >= LOBES) return 0;
  const double angle = std::numbers::pi * x;
  return LOBES * std::sin(angle) * std::sin(angle / LOBES) / (angle * angle);
}

/// The source positions that make up one new position, with weights that add up to 1.
struct Window {
  size_t first = 0;
  std::vector<float> weights;
};

std::vector<Window> make_windows(size_t source_size, size_t new_size) {
  const double ratio = static_cast<double>(source_size) / static_cast<double>(new_size);
  const double spread = std::max(ratio, 1.0);
  std::vector<Window> windows(new_size);
  for (size_t position = 0; position < new_size; ++position) {
    Window& window = windows[position];
    const double centre = (static_cast<double>(position) + 0.5) * ratio;
    window.first = static_cast<size_t>(std::max(centre - LOBES * spread, 0.0));
    const size_t end = std::min(static_cast<size_t>(std::ceil(centre + LOBES * spread)), source_size);
    double sum = 0;
    for (size_t at = window.first; at < end; ++at) {
      sum += window.weights.emplace_back(lanczos((static_cast<double>(at) + 0.5 - centre) / spread));
    }
    for (float& weight : window.weights) weight /= static_cast<float>(sum);
  }
  return windows;
}

/// Premultiplied red, green and blue, then the alpha from 0 to 1.
using Blend = std::array<float, 4>;

void blend_rows(const Image& source, const Window& rows, std::vector<Blend>& line) {
  line.assign(source.width, {});
  size_t y = rows.first;
  for (const float weight : rows.weights) {
    const std::uint8_t* pixel = source.row(y++);
    for (Blend& blend : line) {
      const float share = source.has_alpha() ? weight * (1.0F / 255) * pixel[ALPHA] : weight;
      blend = {blend[0] + share * pixel[0], blend[1] + share * pixel[1], blend[2] + share * pixel[2],
               blend[ALPHA] + share};
      pixel += source.channels;
    }
  }
}

Blend blend_columns(const std::vector<Blend>& line, const Window& columns) {
  Blend blend{};
  size_t x = columns.first;
  for (const float weight : columns.weights) {
    for (size_t channel = 0; channel < blend.size(); ++channel) blend[channel] += weight * line[x][channel];
    ++x;
  }
  return blend;
}

std::uint8_t to_byte(float value) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0F, 255.0F)));
}

}  // namespace

Image resize(const Image& source, size_t width, size_t height) {
  const size_t stride = width * source.channels;
  const auto pixels = std::make_shared<std::uint8_t[]>(stride * height);
  const std::vector<Window> all_columns = make_windows(source.width, width);

  std::uint8_t* out = pixels.get();
  std::vector<Blend> line;
  for (const Window& rows : make_windows(source.height, height)) {
    blend_rows(source, rows, line);
    for (const Window& columns : all_columns) {
      const Blend blend = blend_columns(line, columns);
      const float alpha = blend[ALPHA];
      for (size_t colour = 0; colour < ALPHA; ++colour)
        *out++ = alpha > 0 ? to_byte(blend[colour] / alpha) : 0;
      if (source.has_alpha()) *out++ = to_byte(alpha * 255);
    }
  }
  return {width, height, source.channels, stride, pixels};
}

}  // namespace office
