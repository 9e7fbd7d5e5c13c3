#include "core/config.h"

#include "base/files.h"
#include "base/trace.h"

namespace config {
namespace {

constexpr trace::Target TRACE("tallydesk_lib::config");

constexpr const char* DEVELOPER_EMAIL = "dev@velmont.example";

std::optional<std::string> base_url_of(const Json& provider) {
  const std::string_view url = json::text_or(provider, "baseUrl");
  if (url.empty()) return std::nullopt;
  return std::string(url);
}

}  // namespace

const AppConfig& get() {
  static const AppConfig config = load();
  return config;
}

AppConfig load() {
  for (const std::string_view name : {"app.config.prod.json", "app.config.json"}) {
    for (const std::string_view folder : {"config/", "../config/", "../../config/", "../../../config/"}) {
      const std::string path = fmt::format("{}{}", folder, name);
      const Result<Json> value = files::read_json(path);
      std::optional<AppConfig> config = value ? decode_app_config(*value) : std::nullopt;
      if (!config) continue;
      config->llm.openai_base_url = base_url_of(config->llm.openai);
      config->llm.velmont_base_url = base_url_of(config->llm.velmont);
      TRACE.info("config loaded: {}", path);
      return std::move(*config);
    }
  }
  TRACE.warn("config not found → defaults");
  return default_app_config();
}

AppConfig default_app_config() {
  return {
      .branding = {.appName = "말랑AI",
                   .supportUrl = fmt::format("mailto:{}", DEVELOPER_EMAIL),
                   .websiteUrl = "https://velmont.example",
                   .vendor = "Velmont Labs"},
      .llm = default_llm_config(),
      .community = default_community_config(),
  };
}

LlmConfig default_llm_config() {
  return {
      .provider = "velmont",
      .allowedProviders = default_allowed_providers(),
      .defaultModels = {{"velmont", "velmont-default"},
                        {"openai", "gpt-4o-mini"},
                        {"openrouter", "openai/gpt-4o-mini"}},
      .systemKeys = Json::object(),
      .openai = Json::object(),
      .velmont = Json::object(),
  };
}

CommunityConfig default_community_config() {
  CommunityAnnouncement welcome{
      .title = "말랑AI 에 오신 것을 환영합니다 👋",
      .body =
          "궁금한 점이나 요청하고 싶은 기능이 있으면 언제든 개발자에게 이메일 주시거나, 아래 커뮤니티 "
          "채널에서 이야기 나눠요. 여러분의 피드백 하나하나가 다음 업데이트로 이어집니다.",
      .authorName = "개발자 말랑팀",
  };
  return {.developerEmail = DEVELOPER_EMAIL,
          .announcement = std::move(welcome),
          .boardApiUrl = "http://localhost:8787/api/v1"};
}

std::vector<std::string> default_allowed_providers() {
  return {"velmont", "openai", "openrouter"};
}

}  // namespace config
