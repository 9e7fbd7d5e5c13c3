#include "llm/providers.h"

#include <algorithm>

#include "base/secret_values.h"
#include "base/text.h"
#include "core/config.h"
#include "llm/account.h"
#include "store/credentials.h"
#include "store/user_state.h"

namespace llm {
namespace {

const config::LlmConfig& configured() {
  return config::get().llm;
}

std::optional<std::string> owned_text(const Json& object, std::string_view key) {
  return std::optional<std::string>(json::text(object, key));
}

/// An empty entry is a place that the administrator left unfilled, and must not hide the user's key.
std::optional<std::string> system_key(std::string_view provider) {
  const std::optional<std::string> key = owned_text(configured().systemKeys, provider);
  if (key) secret_values::remember(*key);
  return key == "" ? std::nullopt : key;
}

std::string user_key_name(std::string_view provider) {
  return fmt::format("llm.{}.apiKey", provider);
}

}  // namespace

bool is_provider(std::string_view id) {
  return id == OPENAI || id == OPENROUTER || id == VELMONT;
}

std::string active_provider() {
  const auto chosen = owned_text(commands::load_user_state(), "activeProvider");
  const bool allowed = chosen && std::ranges::count(configured().allowedProviders, *chosen) > 0;
  return allowed ? *chosen : configured().provider;
}

std::optional<std::string> model_for_provider(std::string_view provider) {
  if (!is_provider(provider)) return std::nullopt;
  if (auto chosen = owned_text(commands::load_user_state(), fmt::format("{}Model", provider))) return chosen;
  return owned_text(configured().defaultModels, provider);
}

std::string default_model(std::string_view provider) {
  const std::string_view model = json::text_or(configured().defaultModels, provider);
  if (!model.empty()) return std::string(model);
  return std::string(json::text_or(config::default_llm_config().defaultModels, provider));
}

std::optional<std::string> api_key(std::string_view provider) {
  if (auto key = system_key(provider)) return key;
  return credentials::get(user_key_name(provider));
}

Result<> set_user_key(std::string_view provider, const std::string& key) {
  if (!configured().allowUserKey && provider != COMMUNITY)
    return fail("관리자 설정으로 사용자 키 입력이 비활성화되어 있습니다.");
  return credentials::set(user_key_name(provider),
                          text::is_blank(key) ? std::nullopt : std::optional<std::string_view>(key));
}

bool has_openai_account(std::string_view provider) {
  return provider == OPENAI && account::stored().has_value();
}

Json provider_status(std::string_view provider) {
  std::string_view mode = "none";
  if (has_openai_account(provider)) {
    mode = "oauth";
  } else if (api_key(provider)) {
    mode = "apikey";
  }
  return {{"provider", provider}, {"ready", mode != "none"}, {"authMode", mode}};
}

Json list_providers() {
  const std::string active = active_provider();
  Json entries = Json::array();
  for (const std::string& id : configured().allowedProviders) {
    const bool has_account = has_openai_account(id);
    entries.push_back({{"id", id},
                       {"hasUserKey", credentials::contains(user_key_name(id))},
                       {"hasSystemKey", system_key(id).has_value()},
                       {"hasOAuth", has_account},
                       {"hasAnyKey", has_account || api_key(id)},
                       {"isDefault", id == active}});
  }
  return entries;
}

}  // namespace llm
