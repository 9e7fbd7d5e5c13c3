#include "platform/folder_checks.h"

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

#include "base/folder_texts.h"
#include "base/privacy.h"
#include "platform/folders.h"

namespace folders {
namespace {

/// Those that the program writes to, each before those inside it. A folder inside another one is on the same
/// disk, unless the user moved it elsewhere through a link.
std::vector<fs::path> own_folders() {
  return {app_local(), app_local() / "data", app_local() / "logs", app_roaming()};
}

bool is_inside(const fs::path& folder, const fs::path& outer) {
  const auto [ends, rest] = std::ranges::mismatch(outer, folder);
  return ends == outer.end();
}

/// Adds the folder unless it, or a folder that holds it, is there already.
void add(std::vector<fs::path>& folders, const fs::path& folder) {
  if (std::ranges::none_of(folders, [&](const fs::path& named) { return is_inside(folder, named); }))
    folders.push_back(folder);
}

/// A read-only disk, or a folder that the owner may not change.
bool is_read_only(const fs::path& folder) {
  return ::faccessat(AT_FDCWD, folder.c_str(), W_OK, AT_EACCESS) != 0 && (errno == EROFS || errno == EACCES);
}

/// The deepest of the folders that holds `folder`, or `folder` itself.
fs::path own_folder_of(const fs::path& folder, const std::vector<fs::path>& own) {
  fs::path found = folder;
  for (const fs::path& top : own) {
    if (is_inside(folder, top)) found = top;
  }
  return found;
}

}  // namespace

std::vector<std::string> notices() {
  const std::vector<fs::path> own = own_folders();
  std::vector<fs::path> read_only;
  std::vector<fs::path> open_to_others;
  for (const fs::path& folder : own) {
    const Descriptor opened(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!opened) continue;
    if (is_read_only(folder)) add(read_only, folder);
    if (!files::is_private(opened.get())) add(open_to_others, folder);
  }
  for (const fs::path& folder : files::not_private_folders()) add(open_to_others, own_folder_of(folder, own));

  std::vector<std::string> texts;
  for (const fs::path& folder : read_only) texts.push_back(files::folder_read_only(folder));
  for (const fs::path& folder : open_to_others) texts.push_back(files::folder_not_private(folder));
  return texts;
}

}  // namespace folders
