// Files: names, folders, and the parts that read and write them (reading.h, folder_reading.h,
// atomic_write.h); privacy.h keeps the program's own files to their owner. Errors are the system's text, such
// as "Permission denied (os error 13)".
#pragma once

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/atomic_write.h"
#include "base/descriptor.h"
#include "base/folder_reading.h"
#include "base/json_fwd.h"
#include "base/reading.h"
#include "base/result.h"

namespace fs = std::filesystem;

namespace files {

std::string os_error(int code = errno);

/// Whether `path` names something that is there, readable or not.
bool is_there(const fs::path& path);

/// Creates the folder and its missing ancestors.
Result<> create_folders(const fs::path& folder);

/// Creates an empty file, the owner's alone, for a mark whose being there is all that it says, and makes its
/// name last as far as the disk lets it. Failures are worded as `write_failed`.
Result<> put_mark(const fs::path& path);

/// Moves a file that could not be read to an unused name beside it, so that writing it anew destroys nothing.
/// Returns that name.
Result<fs::path> set_aside(const fs::path& path);

/// `head` followed by `tail`, with as many characters taken off the end of `head` as it takes for the name to
/// fit into the file system's 255 bytes.
std::string fit_name(std::string_view head, std::string_view tail = "");

/// The path for the page or a log, with U+FFFD for bytes that are not UTF-8.
std::string display(const fs::path& path);

}  // namespace files
