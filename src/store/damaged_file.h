// A file of ours that cannot be read is kept, not overwritten: whatever it still holds may be recovered.
#pragma once

#include <optional>
#include <string>

#include "base/files.h"
#include "base/json_fwd.h"
#include "base/result.h"

namespace store {

/// Whether `path` names something that is there, readable or not.
bool file_exists(const fs::path& path);

/// The file's JSON object. Anything else reads as an empty object, and unless the file is missing, `damage`
/// then says why.
Json read_object(const fs::path& path, std::optional<std::string>& damage);

/// Before the first write over a file that could not be read, with `damage` saying why: moves the file to an
/// unused name beside it, says so in the log and forgets the damage. Fails when the file cannot be moved, and
/// the caller must then not write it anew.
Result<> keep_damaged_file(const fs::path& path, std::optional<std::string>& damage);

}  // namespace store
