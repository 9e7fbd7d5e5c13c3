// The program's own folders and files are the owner's alone: no other user of the computer may read them.
//
// Not every file system keeps them so. Those of other systems, such as vfat, exFAT and NTFS on a stick or a
// shared partition, keep no modes: they show the ones that the mount gave all their files, and refuse a
// change (vfat) or take it and keep nothing (exFAT, NTFS through FUSE). The program works there all the
// same, and says where its files are open to others.
#pragma once

#include <vector>

#include <sys/types.h>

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

/// Gives the open file `mode`. A file system that keeps no modes answers ENOSYS, EPERM or EOPNOTSUPP, which
/// is no failure: the file keeps the mode that its mount gives it, and `is_private` tells whether that is
/// private.
Result<> set_mode(int file, mode_t mode);

/// Whether nobody but its owner (and root) can reach the open file or folder: it is the owner's, its mode
/// lets neither the group nor others in, and its file system holds to that mode. A FUSE file system mounted
/// for every user without `default_permissions` holds to none: it shows a mode and checks nothing.
bool is_private(int descriptor);

/// Remembers the folder when the file just written into it, which was meant to be the owner's alone, is not
/// private.
void check_private(int file, const fs::path& folder);

/// The folders so remembered in this process, each once, in the order found.
std::vector<fs::path> not_private_folders();

}  // namespace files
