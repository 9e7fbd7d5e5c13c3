/*
 * Looks up and stores secrets through libsecret, with a bound on how long a silent keyring can
 * hold the caller. Lookups and additions share one mutex, which guards the remembered entries and
 * the rest period. It stays held during the blocking call, so a second thread waits for the first
 * and then meets the entry or the rest period it left behind.
 */
#include "platform/secret_service.h"

#include <chrono>
#include <future>
#include <map>
#include <mutex>
#include <thread>

#include <libsecret/secret.h>

#include "base/trace.h"

namespace secret_service {
namespace {

using Clock = std::chrono::steady_clock;

constexpr trace::Target TRACE("tallydesk_lib::credentials");

constexpr std::chrono::seconds PATIENCE(2);
/// One command may open several secrets, on the window's thread, and would wait anew for each.
constexpr std::chrono::seconds REST_AFTER_SILENCE(10);

const SecretSchema SCHEMA{.name = "tallydesk.VaultKey",
                          .flags = SECRET_SCHEMA_NONE,
                          .attributes = {{"name", SECRET_SCHEMA_ATTRIBUTE_STRING}}};

std::mutex mutex;
std::map<std::string, std::string> remembered;
Clock::time_point resting_until;

/// Runs one call of libsecret, which left to itself waits 25 s for a service that never starts.
template <class Call>
Result<> within_patience(Call call) {
  if (Clock::now() < resting_until) return fail("키링이 응답하지 않습니다");

  g_autoptr(GCancellable) cancellable = g_cancellable_new();
  g_autoptr(GError) error = nullptr;
  std::promise<void> returned;
  // Ends as soon as the promise is set, or cancels the call after 2 s. Declared last, the thread
  // is joined before the promise and the cancellable go.
  const std::jthread watchdog([cancellable, done = returned.get_future()] {
    if (done.wait_for(PATIENCE) == std::future_status::timeout) g_cancellable_cancel(cancellable);
  });
  call(cancellable, &error);
  returned.set_value();
  // Only a cancelled call starts the rest period; after an error reported in time, the next call
  // asks again.
  if (g_cancellable_is_cancelled(cancellable)) {
    TRACE.warn("the keyring does not answer");
    resting_until = Clock::now() + REST_AFTER_SILENCE;
  }
  if (error) return fail(error->message);
  return {};
}

}  // namespace

/// The empty name stands for any entry.
Result<std::optional<std::string>> find(const std::string& name) {
  const std::lock_guard lock(mutex);
  if (const auto known = remembered.find(name); known != remembered.end()) return known->second;

  gchar* secret = nullptr;
  TRY(within_patience([&](GCancellable* cancellable, GError** error) {
    // A null here ends the argument list early, so the lookup matches on the schema alone.
    const char* attribute = name.empty() ? nullptr : "name";
    secret = secret_password_lookup_sync(&SCHEMA, cancellable, error, attribute, name.c_str(), nullptr);
  }));
  // Absence is not remembered, so an entry that appears later can still be found.
  if (!secret) return std::nullopt;
  remembered[name] = secret;
  secret_password_free(secret);
  return remembered[name];
}

Result<std::optional<std::string>> find_any() {
  return find("");
}

Result<> add(const std::string& name, const std::string& secret) {
  const std::lock_guard lock(mutex);
  bool stored = false;
  TRY(within_patience([&](GCancellable* cancellable, GError** error) {
    stored = secret_password_store_sync(&SCHEMA, SECRET_COLLECTION_DEFAULT, "말랑AI", secret.c_str(),
                                        cancellable, error, "name", name.c_str(), nullptr);
  }));
  if (!stored) return fail("키링이 저장을 거부했습니다");
  // Filed under the empty name too, so that `find_any` gives this entry from now on without
  // asking.
  remembered[name] = remembered[""] = secret;
  return {};
}

}  // namespace secret_service
