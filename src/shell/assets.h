#pragma once

#include <optional>
#include <span>
#include <string>

#include "shell/embedded.h"

namespace shell {

/// The page's files. None is ever read from disk.
class AssetSet {
 public:
  explicit AssetSet(std::span<const embedded::Asset> assets) : assets_(assets) {}

  /// The plain bytes of the asset with exactly this path.
  std::optional<std::string> content(std::string_view path) const;

  /// "'sha256-…'": how a content-security policy would name the script.
  std::optional<std::string> script_hash(std::string_view path) const;

  static const char* content_type(std::string_view path);

 private:
  std::span<const embedded::Asset> assets_;
};

}  // namespace shell
