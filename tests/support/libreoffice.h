// LibreOffice, the outside witness of what the office files hold.
#pragma once

#include <string_view>

#include "base/result.h"

namespace test {

/// Runs `soffice --headless --convert-to FILTER FILES` on files of the working directory, and fails with what
/// it printed. Its instances share the system's extension folder, where each creates and deletes a probe
/// file, so runs from every test process take turns. Each starts from its own copy of a profile made once, as
/// the first start in a new profile restarts the program and sets up its extensions.
Result<> libreoffice_convert(std::string_view filter, std::string_view file_names);

}  // namespace test
