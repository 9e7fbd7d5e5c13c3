// The JSON types by name alone, for headers. Sources include "base/json.h".
#pragma once

#include <nlohmann/json_fwd.hpp>

/// Any JSON value. Objects keep their members in ascending byte order of the keys.
using Json = nlohmann::json;

/// For the few typed records that are written in the order of their fields.
using OrderedJson = nlohmann::ordered_json;
