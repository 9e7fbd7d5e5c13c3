// The user's standard folders, and the program's own inside them.
#pragma once

#include <optional>

#include "base/descriptor.h"
#include "base/files.h"

namespace folders {

std::optional<fs::path> home();

/// $XDG_DATA_HOME, else ~/.local/share.
std::optional<fs::path> local_data();

/// $XDG_CONFIG_HOME, else ~/.config.
std::optional<fs::path> roaming_data();

/// The XDG user directory for documents, else ~/Documents.
std::optional<fs::path> documents();

/// The program's own folder inside `local_data`, or inside the working directory when there is none.
fs::path app_local();

/// The same inside `roaming_data`.
fs::path app_roaming();

/// Creates `subfolder` of `app_local`, the owner's alone, for data that must not end up wherever the program
/// happened to be started: without a local data folder this fails with "data_local_dir 없음". Any other
/// failure names the folder.
Result<fs::path> create_app_local(const fs::path& subfolder = {});

/// Takes group's and others' access away from `app_local` and `app_roaming` and everything in them, which
/// earlier versions left to the umask.
void make_own_private();

/// Keeps a second process of the program off its data: each serves the collections from its own memory, so
/// two on one folder would overwrite each other's records. The claim lasts as long as the descriptor, and
/// ends with the process however it ends. Fails while another process holds it; a folder that cannot be
/// locked keeps nobody out, and gives no descriptor.
Result<Descriptor> claim_app_local();

}  // namespace folders
