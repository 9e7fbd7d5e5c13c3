/*
 * Keeps the reports, the installation id and the consent in one JSON document in memory and writes
 * it out whole after each change. `init` loads the document; until then it is null, which the
 * changing functions take as not ready. One mutex covers this state, and the public functions lock
 * it themselves, so none may be called with it held.
 */
#include "core/error_reporter.h"

#include <mutex>

#include "base/crypto.h"
#include "base/files.h"
#include "base/json.h"
#include "base/privacy.h"
#include "base/text.h"
#include "base/timestamp.h"
#include "base/trace.h"
#include "core/build_settings.h"
#include "core/secret_mask.h"
#include "platform/folders.h"

namespace error_reporter {
namespace {

constexpr trace::Target TRACE("tallydesk_lib::error_reporter");

constexpr size_t MAX_EVENTS = 500;
constexpr size_t MAX_MESSAGE_CHARS = 2000;
constexpr size_t MAX_STACK_CHARS = 6000;
constexpr size_t MAX_CONTEXT_TEXT_CHARS = 500;
/// A context lies inside the document, its `events` and one event.
constexpr int CONTEXT_DEPTH = 3;

std::mutex mutex;
fs::path path;
/// Null until `init` has succeeded.
Json document;
/// Why it has not, so that a change that cannot be kept does not pass for kept.
std::string not_ready = "오류 보고가 초기화되지 않았습니다.";

Result<> persist() {
  return files::write(path, json::compact(document));
}

/// Fails when the file is there but cannot be read: the reports and the consent it may hold are not written
/// over.
Result<Json> read_document() {
  const std::optional<std::string> text = TRY(files::read_if_there(path));
  Result<Json> stored = json::parse(text.value_or(""));
  if (stored && stored->is_object()) return std::move(*stored);
  // An object even here: a null document would pass for one that `init` has not loaded.
  if (stored && stored->is_null()) return Json::object();
  return Json{{"events", Json::array()}, {"lastSent", 0}};
}

std::string masked_text(const Json& payload, std::string_view key, size_t max_chars) {
  // Masked before it is cut, since a credential cut in half might no longer be recognised.
  return std::string(text::first_chars(mask_secrets(json::text_or(payload, key)), max_chars));
}

Json masked_context(const Json& context) {
  if (!context.is_object() || !json::check_depth(context, CONTEXT_DEPTH)) return nullptr;
  Json masked = mask_members(context);
  for (Json& value : masked) {
    // Cut by characters but resized in bytes: 500 Hangul syllables keep 1500 bytes.
    if (auto* content = value.get_ptr<std::string*>())
      content->resize(text::first_chars(*content, MAX_CONTEXT_TEXT_CHARS).size());
  }
  return masked;
}

Json event_of(const Json& payload) {
  return {
      {"id", crypto::new_uuid()},
      {"ts", timestamp::millis()},
      {"name", mask_secrets(json::text_or(payload, "name", "RendererError"))},
      {"message", masked_text(payload, "message", MAX_MESSAGE_CHARS)},
      {"stack", masked_text(payload, "stack", MAX_STACK_CHARS)},
      {"context", masked_context(json::member(payload, "context"))},
      {"app", {{"version", build::VERSION}, {"platform", build::PLATFORM}, {"arch", build::ARCH}}},
      {"installId", json::or_null(install_id())},
  };
}

}  // namespace

Result<> init() {
  TRY(files::create_private_folders(folders::app_local()));
  const std::lock_guard lock(mutex);
  path = folders::app_local() / "errors.json";
  Result<Json> stored = read_document();
  if (!stored) {
    // Kept for `set_consent`, which answers with this cause while the document stays null.
    not_ready = stored.error();
    return fail(stored.error());
  }
  document = std::move(*stored);
  if (!json::text(document, "installId")) document["installId"] = crypto::new_uuid();
  // A failed write is let pass: the document still serves this run, and the next change writes it
  // again.
  std::ignore = persist();
  TRACE.info("[error-reporter] ready, installId={}", json::text_or(document, "installId"));
  return {};
}

void capture(const Json& payload) {
  // Built before locking, because `event_of` calls `install_id`, which takes the same
  // non-recursive mutex and would deadlock.
  const Json event = event_of(payload);
  const std::lock_guard lock(mutex);
  if (document.is_null()) return;
  // The stored file may lack `events` or hold another type there, on which `get_ref` would throw.
  if (!document["events"].is_array()) document["events"] = Json::array();
  auto& events = document["events"].get_ref<Json::array_t&>();
  events.push_back(event);
  // Drops the oldest, at the front: 501 reports lose one, and a file that came with 700 loses 201
  // at the next capture.
  if (events.size() > MAX_EVENTS) events.erase(events.begin(), events.end() - MAX_EVENTS);
  std::ignore = persist();
  TRACE.error("[capture] {} {}", json::text_or(event, "name"), json::text_or(event, "message"));
}

Json list(std::uint64_t limit) {
  const std::lock_guard lock(mutex);
  const auto& events = json::list(document, "events");
  // Compared unsigned before the cast, so a huge limit cannot turn into a negative count.
  const auto count = static_cast<std::ptrdiff_t>(std::min<std::uint64_t>(limit, events.size()));
  return Json::array_t(events.rbegin(), events.rbegin() + count);
}

void clear() {
  const std::lock_guard lock(mutex);
  if (document.is_null()) return;
  document["events"] = Json::array();
  std::ignore = persist();
}

bool consent() {
  const std::lock_guard lock(mutex);
  return json::is_true(document, "analyticsConsent");
}

Result<> set_consent(bool value) {
  const std::lock_guard lock(mutex);
  if (document.is_null()) return fail(not_ready);
  const bool before = json::is_true(document, "analyticsConsent");
  document["analyticsConsent"] = value;
  Result<> stored = persist();
  // After a failed write, consent remains only if it held before and is asked for again: true
  // after false gives false, true after true stays true.
  if (!stored) document["analyticsConsent"] = value && before;
  return stored;
}

std::optional<std::string> install_id() {
  const std::lock_guard lock(mutex);
  return std::optional<std::string>(json::text(document, "installId"));
}

}  // namespace error_reporter
