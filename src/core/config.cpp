#include "core/config.h"

#include <sys/stat.h>
#include <unistd.h>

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

/// Why someone other than this user and root could have written what `status` describes, or nothing.
std::optional<std::string> foreign_hand(const fs::path& path, const struct stat& status, bool is_folder) {
  if (status.st_uid != ::geteuid() && status.st_uid != 0)
    return fmt::format("{} belongs to uid {}", files::display(path), status.st_uid);
  // In a sticky folder, such as /tmp, others may add entries but cannot replace ours, and whatever they add
  // is refused for its owner.
  const bool others_write = (status.st_mode & (S_IWGRP | S_IWOTH)) != 0;
  if (others_write && !(is_folder && (status.st_mode & S_ISVTX)))
    return fmt::format("{} may be changed by others", files::display(path));
  return std::nullopt;
}

/// Where to read the file: its real path, once it holds that neither the file nor any folder above it can
/// have been written by another user. A link counts where it leads, so it is the folders there that matter.
/// A file that cannot be resolved keeps its path, and its read fails as it would have.
Result<fs::path> trusted_path(const fs::path& path) {
  std::error_code error;
  const fs::path real = fs::canonical(path, error);
  if (error) return path;
  for (fs::path at = real;; at = at.parent_path()) {
    struct stat status{};
    if (::stat(at.c_str(), &status) != 0) return path;
    if (auto foreign = foreign_hand(at, status, at != real)) return fail(std::move(*foreign));
    if (at == at.root_path()) return real;
  }
}

}  // namespace

const AppConfig& get() {
  static const AppConfig config = load();
  return config;
}

AppConfig load() {
  bool found = false;
  for (const std::string_view name : {"app.config.prod.json", "app.config.json"}) {
    for (const std::string_view folder : {"config/", "../config/", "../../config/", "../../../config/"}) {
      const std::string path = fmt::format("{}{}", folder, name);
      // Read where it was checked, since a link on the way may be turned elsewhere meanwhile.
      const Result<fs::path> trusted = trusted_path(path);
      if (!trusted) {
        found = true;
        TRACE.warn("config skipped: {}: {}", path, trusted.error());
        continue;
      }
      Result<std::optional<std::string>> text = files::read_if_there(*trusted);
      if (text && !*text) continue;
      found = true;
      // Whoever wrote the file learns which one it was and where it went wrong.
      const Result<Json> value = text ? json::parse(**text) : Result<Json>(fail(text.error()));
      if (!value) {
        TRACE.warn("config skipped: {}: {}", path, value.error());
        continue;
      }
      std::optional<AppConfig> config = decode_app_config(*value);
      if (!config) {
        TRACE.warn("config skipped: {}: a key is missing or holds a value of the wrong type", path);
        continue;
      }
      config->llm.openai_base_url = base_url_of(config->llm.openai);
      config->llm.velmont_base_url = base_url_of(config->llm.velmont);
      TRACE.info("config loaded: {}", path);
      return std::move(*config);
    }
  }
  if (found) {
    TRACE.warn("no usable config → defaults");
  } else {
    TRACE.warn("config not found → defaults");
  }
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
  return {
      .developerEmail = DEVELOPER_EMAIL,
      .announcement = std::move(welcome),
  };
}

std::vector<std::string> default_allowed_providers() {
  return {"velmont", "openai", "openrouter"};
}

}  // namespace config
