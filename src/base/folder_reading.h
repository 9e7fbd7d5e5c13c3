// Reading files below a folder that others may write to, where no link is followed.
#pragma once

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

#include "base/descriptor.h"
#include "base/json_fwd.h"
#include "base/result.h"

namespace fs = std::filesystem;

namespace files {

/// The whole of a regular file inside `folder`, reached from it without following a link: a file or folder of
/// a listing that someone swapped for a link since is refused with "Too many levels of symbolic links (os
/// error 40)". For folders that others may write to. `folder` itself is taken as the user named it.
Result<std::string> read_below(const fs::path& folder, const fs::path& file);

/// A folder to read many files of as `read_below` reads them, opened once and kept open: a folder below the
/// one that the user named is reached without following a link, and a file in it is read from the folder that
/// was opened, so that neither a file nor a folder that someone swapped for a link since is followed.
class OpenFolder {
 public:
  /// The folder that the user named, taken as named.
  static Result<OpenFolder> open(const fs::path& root);

  /// The folder `name` inside this one, when it is a real folder.
  Result<OpenFolder> folder(const std::string& name) const;

  /// Each name inside, in the system's order, with its type as the listing tells it; a link is a `symlink`.
  /// Empty when the folder cannot be read. The listing goes through the open descriptor, so two threads must
  /// not list one folder at once; reading files meanwhile is safe.
  std::vector<std::pair<std::string, fs::file_type>> entries() const;

  /// The whole of the regular file `name` inside, as `read_below(root(), below() / name)` reads it.
  Result<std::string> read(const std::string& name) const;

  /// The size of the regular file `name` inside, and 0 for anything else.
  std::uintmax_t size(const std::string& name) const;

  const fs::path& root() const { return root_; }
  /// Where this folder is below the root; empty for the root itself.
  const fs::path& below() const { return below_; }

 private:
  OpenFolder(Descriptor descriptor, fs::path root, fs::path below);

  Descriptor descriptor_;
  fs::path root_;
  fs::path below_;
};

/// Runs before each `read_below` and `OpenFolder::read`, so that a test can change the folder between its
/// listing and the read. The program sets none.
void set_read_below_seam(std::function<void(const fs::path& folder, const fs::path& file)> seam);

/// `read_if_there` for a file reached as `read_below` does.
Result<std::optional<std::string>> read_if_there(const fs::path& folder, const fs::path& file);

}  // namespace files
