#include "platform/secret_keys.h"

#include <fcntl.h>
#include <sys/file.h>

#include "base/crypto.h"
#include "base/descriptor.h"
#include "platform/folders.h"
#include "platform/secret_service.h"

namespace secret_keys {
namespace {

constexpr char IN_SERVICE = 'S';
constexpr char IN_FILE = 'F';
constexpr std::string_view KEY_FILE = "credentials.key";

Result<Key> key_of(char place, std::string bytes) {
  if (bytes.size() != KEY_BYTES) return fail("보호 키가 손상되었습니다");
  std::string name = place + crypto::to_hex(crypto::sha256(bytes)).substr(0, NAME_BYTES - 1);
  return Key{std::move(name), std::move(bytes)};
}

Result<Key> key_from_service(std::string_view encoded) {
  return key_of(IN_SERVICE, TRY(crypto::from_base64(encoded)));
}

/// A locked keyring can pass for an empty one, so a new key goes in under a name of its own, beside any
/// other.
Result<Key> service_key() {
  if (const auto found = TRY(secret_service::find_any())) return key_from_service(*found);
  Key key = TRY(key_of(IN_SERVICE, crypto::random_bytes(KEY_BYTES)));
  TRY(secret_service::add(key.name, crypto::to_base64(key.bytes)));
  return key;
}

Result<Key> file_key_in(const fs::path& folder, const fs::path& path) {
  // Two processes that both found no key would each write their own.
  const Descriptor lock(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!lock || ::flock(lock.get(), LOCK_EX) != 0) return fail(files::os_error());

  std::error_code ignored;
  if (fs::symlink_status(path, ignored).type() != fs::file_type::not_found) {
    if (Result<Key> key = key_of(IN_FILE, TRY(files::read(path)))) return key;
    TRY(files::set_aside(path));
  }
  Key key = TRY(key_of(IN_FILE, crypto::random_bytes(KEY_BYTES)));
  TRY(files::write(path, key.bytes, files::Access::OwnerOnly));
  return key;
}

/// The failure names the file.
Result<Key> file_key() {
  const fs::path folder = TRY(folders::create_app_local());
  const fs::path path = folder / KEY_FILE;
  Result<Key> key = file_key_in(folder, path);
  // A failed write names its file already.
  if (!key && !key.error().starts_with(files::display(path)))
    return fail("{}: {}", files::display(path), key.error());
  return key;
}

}  // namespace

Result<Key> current() {
  if (Result<Key> key = service_key()) return key;
  return file_key();
}

Result<Key> named(std::string_view name) {
  if (!name.starts_with(IN_SERVICE))
    return key_of(IN_FILE, TRY(files::read(folders::app_local() / KEY_FILE)));
  const auto found = TRY(secret_service::find(std::string(name)));
  if (!found) return fail("보호 키를 찾을 수 없습니다");
  return key_from_service(*found);
}

}  // namespace secret_keys
