// Every test runs with a home and a working directory of its own, empty at its start. The code under test and
// any driver that the test starts both find their folders there.
#pragma once

#include <string>
#include <string_view>

#include <sys/types.h>

#include "base/files.h"
#include "base/json_fwd.h"

namespace test {

/// Points the environment at the sandbox and empties it. The tests' main function does this before each test.
void reset_sandbox();
void remove_sandbox();

/// $HOME, which is also the working directory.
fs::path home();

/// The program's local folder: credentials.json, errors.json, logs/ and data/.
fs::path local_folder();

/// The program's roaming folder: user-state.json.
fs::path roaming_folder();

fs::path collection_file(std::string_view collection);

// These throw, and so fail the test, when they cannot do their job.
std::string read_file(const fs::path& path);
Json read_json(const fs::path& path);
void write_file(const fs::path& path, std::string_view content);

/// Writes config/app.config.json for the next driver; `branding` is added when it is missing.
void write_config(Json config);

/// Someone other than root, to whom file modes mean something.
inline constexpr uid_t OTHER_USER = 65534;

/// Hands the home over to `user`, so that a driver run as that user can work in it. Files that the test makes
/// afterwards stay the test's own.
void share_sandbox(uid_t user = OTHER_USER);

/// Lets everyone pass through the folders down to the home, as through those down to a mounted disk: what
/// they may read inside is then up to the modes there.
void let_others_reach_home();

/// Makes every write of the file fail, even for root, for as long as it lives.
class BlockedWrites {
 public:
  explicit BlockedWrites(const fs::path& file);
  /// The same for a document in a folder that people look into, whose temporary file is hidden.
  static BlockedWrites of_document(const fs::path& file);
  BlockedWrites(const BlockedWrites&) = delete;
  ~BlockedWrites();

 private:
  struct Obstacle {};
  BlockedWrites(Obstacle, fs::path obstacle);

  fs::path obstacle_;
};

}  // namespace test
