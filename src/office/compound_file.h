// The container of the old office formats: a small file system inside one file.
#pragma once

#include <string>
#include <string_view>

#include "base/result.h"

namespace office {

/// The content of a stream at the top of the container.
Result<std::string> read_compound_stream(std::string_view bytes, const char* name);

}  // namespace office
