// The container of the old office formats: a small file system inside one file.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "base/result.h"

namespace office {

/// The content of the first of `names` that stands at the top of the container. As in the format, a name
/// matches whatever its case.
Result<std::string> read_compound_stream(std::string_view bytes,
                                         std::initializer_list<std::string_view> names);

}  // namespace office
