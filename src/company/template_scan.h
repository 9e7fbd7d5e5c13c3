// Taking the new and changed files of the templates root into its index.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/json_fwd.h"
#include "base/result.h"

namespace company_templates {

/// Analyses the files one after another, in the byte order of their names, and answers `added`, `skipped`,
/// `errors`, `total` and `root`. A file that fails changes nothing and stops nothing. The index may be
/// edited, or scanned, meanwhile: the findings are merged into it as it stands at the end.
Result<Json> scan(const std::string& provider, const std::optional<std::string>& model);

/// The `fileHash` by which a file is recognised under any name.
std::string sha256_hex(std::string_view bytes);

}  // namespace company_templates
