/*
 * Joins relative paths to the source or build folder, and escapes an absolute path name by name,
 * so that its slashes stay separators.
 */
#include "support/paths.h"

#include "base/escape.h"

namespace test {

fs::path source_path(const fs::path& relative) {
  return SOURCE_DIR / relative;
}

fs::path build_path(const fs::path& relative) {
  return BINARY_DIR / relative;
}

std::string file_url(const fs::path& path) {
  std::string url = "file://";
  for (const fs::path& name : path.relative_path()) url += "/" + escape::url_component(name.native());
  return url;
}

}  // namespace test
