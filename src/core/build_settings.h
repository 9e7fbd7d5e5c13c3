// What is fixed when the program is built.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace build {

extern const std::string_view VERSION;
extern const std::string_view ARCH;
inline constexpr std::string_view PLATFORM = "linux";

/// From the CMake cache variables TALLYDESK_*. An empty key, client id or endpoint list switches its feature
/// off: nothing is sent.
struct Settings {
  bool isDev = false;
  /// Base address of the OpenRouter API.
  std::string openrouterUrl;
  /// OpenAI's authorisation server, and the client id under which the program signs in there.
  std::string oauthUrl;
  std::string oauthClientId;
  /// Base address of the OpenAI account backend; "/responses" lies below it.
  std::string accountUrl;
  /// Addresses of latest.json, tried in order.
  std::vector<std::string> updateEndpoints;
  /// The minisign public-key file, in base64.
  std::string updatePubkey;
  std::string analyticsHost;
  std::string analyticsKey;
};

const Settings& settings();

/// For test programs, before anything else runs. The program itself never changes its settings.
void replace_settings(Settings settings);

}  // namespace build
