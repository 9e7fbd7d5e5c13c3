// Taking a web page into the corpus as public material.
#pragma once

#include <optional>
#include <string>

#include "base/json_fwd.h"
#include "base/result.h"

namespace graph {

/// The page's title is its label. It replaces the page imported earlier from the same address, and stands
/// beside another page with the same title, under a label that adds its address. Answers `title`, `url`, the
/// `bytes` of its text, and as `imported` the answer of `corpus::import_text`.
Result<Json> add_url(const std::string& url, const std::optional<std::string>& author,
                     const std::optional<std::string>& contributor);

}  // namespace graph
