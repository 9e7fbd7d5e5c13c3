// What the user is told of a folder that fails the program, in Korean, always naming the folder: the name
// is what the user can act on.
#pragma once

#include <string>
#include <string_view>

#include "base/files.h"

namespace files {

/// "폴더 생성 실패: /home/u/Documents/말랑AI/대한상사: Operation not permitted (os error 1)", for the `cause`
/// and, where there is one, the `error` number behind it. A control character in the folder's name is shown
/// as its picture (␁); where it is what vfat or exFAT refused, with a misleading EPERM or ENOENT, it is said
/// to be the cause.
std::string folder_not_made(const fs::path& folder, std::string_view cause, int error = 0);

/// The folder is there, and the program reads it, but cannot change anything in it.
std::string folder_read_only(const fs::path& folder);

/// The folder's file system keeps no modes, or keeps those that let others in, so other users of the
/// computer may read what the program keeps there.
std::string folder_not_private(const fs::path& folder);

}  // namespace files
