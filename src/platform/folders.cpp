/*
 * Finds the user's folders from the XDG variables, with fixed places under the home folder as
 * fallback, and derives the program's own folders from them. Nothing is cached, so a lookup reads
 * the environment anew. Creating the local folder comes before locking the file inside it.
 */
#include "platform/folders.h"

#include <cstdlib>

#include <fcntl.h>
#include <sys/file.h>

#include "base/privacy.h"
#include "base/regex.h"

namespace folders {
namespace {

constexpr std::string_view APP_FOLDER = "tallydesk";

/// The XDG rules have a relative path ignored.
std::optional<fs::path> from_environment(const char* variable) {
  const char* value = std::getenv(variable);
  // An empty variable fails this test too and counts as unset.
  if (!value || *value != '/') return std::nullopt;
  return value;
}

std::optional<fs::path> in_home(std::string_view relative) {
  const auto base = home();
  if (!base) return std::nullopt;
  return *base / relative;
}

std::optional<fs::path> configured_documents() {
  // The first group is "$HOME/" or, before an absolute path, empty. "$HOME/Docs" gives "$HOME/"
  // and "Docs", which is put under the home folder; "/srv/docs" gives an empty group and the path
  // as it stands.
  static const Regex ENTRY(R"re((?m)^[ \t]*XDG_DOCUMENTS_DIR="(\$HOME/|(?=/))(.+)")re");
  const auto config = roaming_data();
  if (!config) return std::nullopt;
  const std::string entries = files::read(*config / "user-dirs.dirs").value_or("");
  const auto match = ENTRY.find(entries);
  if (!match) return std::nullopt;
  return match->groups[1].empty() ? fs::path(match->groups[2]) : in_home(match->groups[2]);
}

}  // namespace

std::optional<fs::path> home() {
  return from_environment("HOME");
}

std::optional<fs::path> local_data() {
  const auto named = from_environment("XDG_DATA_HOME");
  return named ? named : in_home(".local/share");
}

std::optional<fs::path> roaming_data() {
  const auto named = from_environment("XDG_CONFIG_HOME");
  return named ? named : in_home(".config");
}

std::optional<fs::path> documents() {
  const auto named = configured_documents();
  return named ? named : in_home("Documents");
}

fs::path app_local() {
  return local_data().value_or(".") / APP_FOLDER;
}

fs::path app_roaming() {
  return roaming_data().value_or(".") / APP_FOLDER;
}

Result<fs::path> create_app_local(const fs::path& subfolder) {
  if (!local_data()) return fail("data_local_dir 없음");
  fs::path folder = app_local() / subfolder;
  TRY(files::create_named_private_folders(folder));
  return folder;
}

void make_own_private() {
  files::make_private(app_local());
  files::make_private(app_roaming());
}

Result<Descriptor> claim_app_local() {
  const Result<fs::path> folder = create_app_local();
  // A file of its own: the vault locks the folder itself while it reads its key, and would wait for ever.
  Descriptor lock(folder ? ::open((*folder / "instance.lock").c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600)
                         : -1);
  // A descriptor that is empty, because the folder or the file could not be had, is returned as a
  // success like a held lock, so the caller has to test it. LOCK_NB makes a second process learn
  // of the first at once instead of waiting.
  if (!lock || ::flock(lock.get(), LOCK_EX | LOCK_NB) == 0) return lock;
  if (errno != EWOULDBLOCK) return Descriptor();
  return fail("{} is in use by another process of the program", files::display(*folder));
}

}  // namespace folders
