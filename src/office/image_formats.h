// The picture formats that are accepted. The library knows more, some of which are programs (SVG) or have no
// signature, and it fills the missing end of a truncated file without a word.
#pragma once

#include <string_view>

namespace office {

struct ImageFormat {
  std::string_view name;
  /// The name of its gdk-pixbuf loader.
  const char* loader;
  /// False for a file that ends early.
  bool (*is_whole)(std::string_view bytes);
  /// The loader announces every row that it decodes, so rows that the file lacks can be told.
  bool reports_rows = false;
};

/// By the signature; null when there is none.
const ImageFormat* find_image_format(std::string_view bytes);

}  // namespace office
