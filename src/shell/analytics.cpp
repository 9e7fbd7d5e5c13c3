/*
 * Sends events to PostHog's capture endpoint. `capture` and `identify` only choose the id and
 * shape the properties; both go through `send`, which holds the one gate and the one request, so a
 * new kind of event belongs there too.
 */
#include "shell/analytics.h"

#include "base/crypto.h"
#include "base/json.h"
#include "base/timestamp.h"
#include "core/build_settings.h"
#include "core/error_reporter.h"
#include "platform/http.h"

namespace shell::analytics {
namespace {

// Null, an array or a plain value becomes {}, so that a member can be set on the result.
Json object_or_empty(const Json& value) {
  return value.is_object() ? value : Json::object();
}

Result<> send(std::string_view event, std::string_view distinct_id, const Json& properties) {
  const build::Settings& settings = build::settings();
  // An event held back here counts as success, so a caller cannot tell it from one that was
  // delivered.
  if (settings.analyticsKey.empty() || settings.analyticsHost.empty() || !error_reporter::consent())
    return {};

  const Json body{{"api_key", settings.analyticsKey},
                  {"event", event},
                  {"distinct_id", distinct_id},
                  {"properties", properties},
                  {"timestamp", timestamp::utc()}};
  // Redirects are not followed, so the body with its key and id goes to the configured host only.
  const auto response = http::send({
      .url = settings.analyticsHost + "/capture/",
      .headers = {{"Content-Type", "application/json"}, {"User-Agent", http::USER_AGENT}},
      .body = json::compact(body),
      .follow_redirects = false,
  });
  if (!response) return fail(response.error().message);
  if (!response->ok()) return fail(http::status_text(response->status));
  return {};
}

}  // namespace

Result<> capture(const std::string& event, const Json& properties, bool anonymous) {
  Json sent = object_or_empty(properties);
  if (!anonymous) return send(event, error_reporter::install_id().value_or(""), sent);
  // Set after the caller's properties are copied, so it wins over a member of the same name. It
  // tells PostHog to keep no person profile, and the new UUID for each event leaves two anonymous
  // events with no id in common.
  sent["$process_person_profile"] = false;
  return send(event, crypto::new_uuid(), sent);
}

Result<> identify(const std::string& distinct_id, const Json& properties) {
  return send("$identify", distinct_id, {{"$set", object_or_empty(properties)}});
}

}  // namespace shell::analytics
