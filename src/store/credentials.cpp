#include "store/credentials.h"

#include <mutex>

#include "base/crypto.h"
#include "base/json.h"
#include "base/secret_values.h"
#include "base/text.h"
#include "platform/folders.h"
#include "platform/secret_protection.h"
#include "store/damaged_file.h"

namespace credentials {
namespace {

/// Held across the write, so that the file follows the order of the changes, but never while the keyring is
/// asked.
std::mutex vault_mutex;
/// The file, or why there is none.
Result<fs::path> vault_path = fail("자격 증명 저장소가 초기화되지 않았습니다.");
/// Key to the base64 text of the protected secret.
Json vault = Json::object();
/// Why the file's content could not be read, until it has been set aside.
std::optional<std::string> damage;
/// Why the file, which is there, could not be read at all. Nothing is written over it meanwhile.
std::optional<std::string> unreadable;

/// Only with the lock held.
void read_vault() {
  damage.reset();
  Result<Json> stored = store::read_object(*vault_path, damage);
  unreadable = stored ? std::nullopt : std::optional(stored.error());
  vault = stored ? std::move(*stored) : Json::object();
}

Result<fs::path> path() {
  const std::lock_guard lock(vault_mutex);
  return vault_path;
}

Result<std::string> open_secret(std::string_view key) {
  std::unique_lock lock(vault_mutex);
  const std::string encoded(json::text_or(vault, key));
  lock.unlock();
  return dpapi_unprotect(TRY(crypto::from_base64(encoded)));
}

}  // namespace

Result<> init() {
  const Result<fs::path> folder = folders::create_app_local();
  const std::lock_guard lock(vault_mutex);
  if (!folder) {
    if (!vault_path) vault_path = folder;
    return fail(folder.error());
  }
  if (!vault_path) vault_path = *folder / "credentials.json";
  read_vault();
  if (unreadable) return fail(*unreadable);
  return {};
}

std::optional<std::string> get(std::string_view key) {
  Result<std::string> secret = open_secret(key);
  if (!secret || !text::is_utf8(*secret)) return std::nullopt;
  secret_values::remember(*secret);
  return std::move(*secret);
}

std::optional<Json> get_json(std::string_view key) {
  Result<Json> value = json::parse(get(key).value_or(""));
  if (!value) return std::nullopt;
  secret_values::remember_texts(*value);
  return std::optional<Json>(std::in_place, std::move(*value));
}

bool contains(std::string_view key) {
  const std::lock_guard lock(vault_mutex);
  return json::find(vault, key) != nullptr;
}

Result<> set(std::string_view key, std::optional<std::string_view> value) {
  if (value) secret_values::remember(*value);
  const fs::path file = TRY(path());
  const std::string blob = value ? TRY(dpapi_protect(*value)) : "";

  const std::lock_guard lock(vault_mutex);
  if (unreadable) read_vault();
  if (unreadable) return fail(*unreadable);
  TRY(store::keep_damaged_file(file, damage));
  if (value) {
    vault[key] = crypto::to_base64(blob);
  } else {
    vault.erase(key);
  }
  return files::write(file, json::pretty(vault), files::Access::OwnerOnly);
}

Result<> set_json(std::string_view key, const std::optional<Json>& value) {
  if (value) secret_values::remember_texts(*value);
  return value ? set(key, json::compact(*value)) : set(key, std::nullopt);
}

}  // namespace credentials
