/*
 * Lets a test change build settings through one environment variable, by editing a copy of the
 * current settings and putting it back whole.
 */
#include "test_settings.h"

#include <cstdlib>

#include "base/json.h"
#include "core/build_settings.h"

void apply_test_settings() {
  const char* given = std::getenv("TALLYDESK_DRIVE_SETTINGS");
  // An unset variable or unreadable JSON gives a null overlay, which changes nothing.
  const Json overlay = json::parse(given ? given : "").value_or(Json());

  build::Settings settings = build::settings();
  const auto take = [&](std::string_view key, auto& setting) {
    // An absent key keeps the built-in value; one of the wrong type throws.
    if (const Json* value = json::find(overlay, key)) value->get_to(setting);
  };
  take("isDev", settings.isDev);
  take("openrouterUrl", settings.openrouterUrl);
  take("oauthUrl", settings.oauthUrl);
  take("oauthClientId", settings.oauthClientId);
  take("accountUrl", settings.accountUrl);
  take("updateEndpoints", settings.updateEndpoints);
  take("updatePubkey", settings.updatePubkey);
  take("analyticsHost", settings.analyticsHost);
  take("analyticsKey", settings.analyticsKey);
  build::replace_settings(std::move(settings));
}
