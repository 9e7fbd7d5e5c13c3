// LibreOffice, the outside witness of what the office files hold.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace test {

/// Generous, as the whole suite runs at once, yet well within the limit of a test that waits for its turn
/// behind a run that hangs.
inline constexpr std::chrono::seconds LIBREOFFICE_TIME_LIMIT{60};

/// Runs `soffice --headless --convert-to FILTER FILES` on files of the working directory, and fails with what
/// it printed, also when it is still running at `limit` and so was ended. Its instances share the system's
/// extension folder, where each creates and deletes a probe file, so runs from every test process take turns.
/// Each starts from its own copy of a profile made once, as the first start in a new profile restarts the
/// program and sets up its extensions.
Result<> libreoffice_convert(std::string_view filter, const std::vector<std::string>& files,
                             std::chrono::seconds limit = LIBREOFFICE_TIME_LIMIT);

}  // namespace test
