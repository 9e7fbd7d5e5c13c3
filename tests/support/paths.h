#pragma once

#include "base/files.h"

namespace test {

/// A file of the project, such as "tests/office/fixtures/dates.xls".
fs::path source_path(const fs::path& relative);

/// A file of the build folder, such as "tallydesk-drive".
fs::path build_path(const fs::path& relative);

/// The address of an absolute path, each byte of its names escaped but the letters, the digits and "-._~".
std::string file_url(const fs::path& path);

}  // namespace test
