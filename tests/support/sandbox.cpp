/*
 * Gives tests a temporary folder tree to work in and points the environment and the working
 * directory at it. The root is made once per process and emptied on each reset; the other folders
 * derive from it. Helpers read, write, share or block files, and report failures as exceptions,
 * except in the destructor that clears an obstacle.
 */
#include "support/sandbox.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include <unistd.h>

#include "base/json.h"

namespace test {
namespace {

const fs::path& root() {
  static const fs::path path = [] {
    std::string name = fs::temp_directory_path() / "tallydesk-test-XXXXXX";
    if (!::mkdtemp(name.data())) throw std::runtime_error(files::os_error());
    return fs::canonical(name);
  }();
  return path;
}

template <class T>
T value_of(Result<T> result, const fs::path& path) {
  if (!result) throw std::runtime_error(fmt::format("{}: {}", path.native(), result.error()));
  return std::move(*result);
}

}  // namespace

void reset_sandbox() {
  // The old home may be the working directory and is about to be deleted, so the process first
  // steps out to the root, which stays.
  fs::current_path(root());
  for (const auto& entry : fs::directory_iterator(root())) fs::remove_all(entry);
  fs::create_directories(home());
  fs::current_path(home());

  ::setenv("HOME", home().c_str(), 1);
  ::unsetenv("XDG_DATA_HOME");
  ::unsetenv("XDG_CONFIG_HOME");
  // Keeps tests away from the developer's keyring and proxy.
  ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
  ::setenv("no_proxy", "*", 1);
}

void remove_sandbox() {
  fs::remove_all(root());
}

/// Deep enough that the search for a configuration, three folders up, stays inside the sandbox.
fs::path home() {
  return root() / "a/b/home";
}

fs::path local_folder() {
  return home() / ".local/share/tallydesk";
}

fs::path roaming_folder() {
  return home() / ".config/tallydesk";
}

fs::path collection_file(std::string_view collection) {
  return local_folder() / "data" / fmt::format("{}.json", collection);
}

std::string read_file(const fs::path& path) {
  return value_of(files::read(path), path);
}

Json read_json(const fs::path& path) {
  return value_of(files::read_json(path), path);
}

void write_file(const fs::path& path, std::string_view content) {
  fs::create_directories(fs::absolute(path).parent_path());
  // The flush hands the buffered bytes to the system now, so that a full disk shows in the
  // stream's state.
  if (!(std::ofstream(path, std::ios::binary) << content << std::flush))
    throw std::runtime_error("cannot write " + path.native());
}

void write_config(Json config) {
  if (!config.contains("branding")) config["branding"] = {{"appName", "말랑AI"}, {"vendor", "Velmont Labs"}};
  write_file(home() / "config/app.config.json", json::pretty(config));
}

void let_others_reach_home() {
  // The root itself is included, since mkdtemp creates it with mode 0700 and others could not pass
  // through it.
  for (fs::path folder = home(); folder != root().parent_path(); folder = folder.parent_path())
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
}

void share_sandbox(uid_t user) {
  let_others_reach_home();
  for (const auto& entry : fs::recursive_directory_iterator(home())) {
    if (::lchown(entry.path().c_str(), user, user) != 0) throw std::runtime_error(files::os_error());
  }
  // The recursive iterator yields what is inside the home but not the home itself.
  if (::chown(home().c_str(), user, user) != 0) throw std::runtime_error(files::os_error());
}

// A folder in the place of the temporary file.
BlockedWrites::BlockedWrites(const fs::path& file) : BlockedWrites(Obstacle(), file.native() + ".tmp") {}

BlockedWrites BlockedWrites::of_document(const fs::path& file) {
  // For data/notes.json the obstacle is data/.notes.json.tmp.
  return {Obstacle(), file.parent_path() / ("." + file.filename().native() + ".tmp")};
}

BlockedWrites::BlockedWrites(Obstacle, fs::path obstacle) : obstacle_(std::move(obstacle)) {
  // A folder cannot be opened for writing, whatever the user's rights, so opening the temporary
  // file fails.
  fs::create_directories(obstacle_);
}

BlockedWrites::~BlockedWrites() {
  std::error_code ignored;
  fs::remove(obstacle_, ignored);
}

}  // namespace test
