// The program's own folders and files are the owner's alone: no other user of the computer may read them.
#pragma once

#include "base/files.h"

namespace files {

/// `create_folders` for a folder of the program's own: each one made is the owner's alone (0700), whatever
/// the umask, as the XDG rules ask. Folders that are there already keep their mode.
Result<> create_private_folders(const fs::path& folder);

/// The same, with the folder named in the error.
Result<> create_named_private_folders(const fs::path& folder);

/// Takes group's and others' access away from the file, or the folder and everything in it, for what an
/// earlier version left open: folders become 0700 and files 0600 (0700 for a program). Links are never
/// followed. A file of someone else's is replaced by a copy of the owner's, and a link of someone else's
/// removed. Never fails: what cannot be changed stays as it is.
void make_private(const fs::path& path);

}  // namespace files
