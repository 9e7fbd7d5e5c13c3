// Builds a ZIP archive in memory.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace office {

struct ZipEntry {
  const char* name;
  std::string_view content;
};

/// The bytes of an archive of these entries, in this order.
Result<std::string> write_zip(const std::vector<ZipEntry>& entries);

}  // namespace office
