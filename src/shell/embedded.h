// The files that the build compiles into the program (cmake/embed_files.cmake).
#pragma once

#include <span>
#include <string_view>

namespace shell::embedded {

struct Asset {
  /// As the page requests it: "/lib/utils.js".
  std::string_view path;
  /// One Brotli stream.
  std::string_view compressed;
};

extern const std::span<const Asset> ASSETS;
extern const std::string_view ICON_PNG;

}  // namespace shell::embedded
