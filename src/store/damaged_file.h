// A file of ours that cannot be read is kept, not overwritten: whatever it still holds may be recovered.
//
// Two kinds of trouble are told apart. A file whose content is damaged reads as empty and is set aside before
// the first write over it. A file that is there but cannot be read at all (no permission, too many open
// files, an I/O error, too large) is no damaged file: it may be whole, so it is never moved and never written
// over, and every write that would replace it fails.
#pragma once

#include <optional>
#include <string>

#include "base/files.h"
#include "base/json_fwd.h"
#include "base/result.h"

namespace store {

/// The file's JSON object. A missing file reads as an empty object; so does a damaged one, or one that holds
/// anything else, and `damage` then says why. Fails as `files::read_if_there` does.
Result<Json> read_object(const fs::path& path, std::optional<std::string>& damage);

/// Before the first write over a file that could not be read, with `damage` saying why: moves the file to an
/// unused name beside it, says so in the log and forgets the damage. Fails when the file cannot be moved, and
/// the caller must then not write it anew.
Result<> keep_damaged_file(const fs::path& path, std::optional<std::string>& damage);

/// "customers.json 파일이 손상되었습니다: …", for whoever must not go on as if the file were empty.
std::string damaged_file_error(const fs::path& path, std::string_view damage);

}  // namespace store
