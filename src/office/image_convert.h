#pragma once

#include <string>

#include "base/result.h"

namespace commands {

/// Turns a picture that the page could not handle itself into a PNG data URL of at most 600 x 600 pixels.
/// Each step is traced, and an error names the step that failed.
Result<std::string> image_convert_to_png(const std::string& data_url);

}  // namespace commands
