// What the user must know of the program's own folders: one that can be read but not written, where every
// save would fail, and one whose file system lets the other users of the computer read what is kept there.
#pragma once

#include <string>
#include <vector>

namespace folders {

/// A Korean text for each such folder, naming it, as things stand now: the local and the roaming folder, and
/// the folders below them that lie elsewhere, as well as any other folder where a file meant for the owner
/// alone was written and is not private. A folder inside one already named is not named again.
std::vector<std::string> notices();

}  // namespace folders
