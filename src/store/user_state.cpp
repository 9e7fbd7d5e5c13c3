/*
 * Reads and changes single keys of one JSON object on disk, with no copy kept in memory between
 * calls. Reads go straight to the file, while both changing calls pass a small lambda to
 * `rewrite`, which loads, changes and writes the whole object under one lock. The page's pair
 * first checks the key against a fixed list, then joins the same path.
 */
#include "store/user_state.h"

#include <algorithm>
#include <mutex>

#include "base/json.h"
#include "platform/folders.h"
#include "store/damaged_file.h"

namespace commands {
namespace {

// Matched exactly, case included: "openaiModel" passes, "openaimodel" is refused.
constexpr std::string_view PAGE_KEYS[] = {"activeProvider", "openaiModel",         "openrouterModel",
                                          "velmontModel",   "updateChannel",       "telemetryOptIn",
                                          "seenOnboarding", "seenDashboardGuide",  "corpusFolders",
                                          "jarvisFolders",  "companyTemplatesRoot"};

Result<> check_page_key(std::string_view key) {
  if (std::ranges::find(PAGE_KEYS, key) == std::end(PAGE_KEYS)) return fail("허용되지 않은 키: {}", key);
  return {};
}

/// The stored object; a file that holds anything else is set aside first, so that the write loses nothing.
/// One that cannot be read fails the write.
Result<Json> load_for_rewrite() {
  std::optional<std::string> damage;
  Json state = TRY(store::read_object(user_state_path(), damage));
  TRY(store::keep_damaged_file(user_state_path(), damage));
  return state;
}

// The lock spans load to write; otherwise two writers could start from the same object and the
// later would drop the earlier's key. `change` must not call back into a writer here, as the mutex
// is not recursive.
Result<> rewrite(const std::function<void(Json& state)>& change) {
  static std::mutex mutex;
  const std::lock_guard lock(mutex);
  Json state = TRY(load_for_rewrite());
  change(state);
  // Failing here returns before the write.
  TRY(json::check_depth(state));
  return files::write(user_state_path(), json::pretty(state));
}

}  // namespace

fs::path user_state_path() {
  return folders::app_roaming() / "user-state.json";
}

Json load_user_state() {
  return files::read_json_object(user_state_path());
}

Json read_user_state(std::string_view key) {
  return json::member(load_user_state(), key);
}

Result<> write_user_state(std::string_view key, Json value) {
  return rewrite([&](Json& state) { state[key] = std::move(value); });
}

Result<> remove_user_state(std::string_view key) {
  return rewrite([&](Json& state) { state.erase(key); });
}

Result<Json> user_state_get(const std::string& key) {
  TRY(check_page_key(key));
  return read_user_state(key);
}

Result<> user_state_set(const std::string& key, Json value) {
  TRY(check_page_key(key));
  return write_user_state(key, std::move(value));
}

Json jarvis_folders_get() {
  // Named because `folders` points into it until the copy is made.
  const Json state = load_user_state();
  const Json* folders = json::find(state, "jarvisFolders");
  return folders ? *folders : Json::array();
}

}  // namespace commands
