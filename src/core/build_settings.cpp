/*
 * Gathers the TALLYDESK_* build macros into one settings object, created on first use. Replacing
 * assigns into that same object, so references handed out earlier show the new values.
 */
#include "core/build_settings.h"

#include "base/text.h"
#include "core/build_values.h"

namespace build {
namespace {

std::vector<std::string> cmake_list(std::string_view list) {
  // An empty macro must give an empty list, since an empty `updateEndpoints` means that there is
  // no feed; "a;b" gives two addresses.
  if (list.empty()) return {};
  const auto elements = text::split(list, ";");
  return {elements.begin(), elements.end()};
}

Settings& current() {
  static Settings settings{
      .isDev = TALLYDESK_IS_DEV != 0,
      .openrouterUrl = TALLYDESK_OPENROUTER_URL,
      .oauthUrl = TALLYDESK_OAUTH_URL,
      .oauthClientId = TALLYDESK_OAUTH_CLIENT_ID,
      .accountUrl = TALLYDESK_ACCOUNT_URL,
      .updateEndpoints = cmake_list(TALLYDESK_UPDATE_ENDPOINTS),
      .updatePubkey = TALLYDESK_UPDATE_PUBKEY,
      .analyticsHost = TALLYDESK_ANALYTICS_HOST,
      .analyticsKey = TALLYDESK_ANALYTICS_KEY,
  };
  return settings;
}

}  // namespace

const std::string_view VERSION = TALLYDESK_VERSION;
const std::string_view ARCH = TALLYDESK_ARCH;

const Settings& settings() {
  return current();
}

void replace_settings(Settings settings) {
  current() = std::move(settings);
}

}  // namespace build
