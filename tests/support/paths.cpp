#include "support/paths.h"

namespace test {

fs::path source_path(const fs::path& relative) {
  return SOURCE_DIR / relative;
}

fs::path build_path(const fs::path& relative) {
  return BINARY_DIR / relative;
}

}  // namespace test
