// The administrator's configuration: one JSON file, read once and never written.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/json.h"

namespace config {

struct Branding {
  std::string appName;
  std::string supportUrl;
  std::string websiteUrl;
  std::string vendor;
};

struct LlmConfig {
  std::string provider;
  std::vector<std::string> allowedProviders;
  bool allowUserKey = true;
  /// Provider id to model id.
  Json defaultModels;
  /// Provider id to the API key that the administrator supplies for everyone. Never shown to the page.
  Json systemKeys;
  Json openai;
  Json velmont;
  /// The `baseUrl` of `openai` and of `velmont`, when it is a text that is not empty.
  std::optional<std::string> openai_base_url;
  std::optional<std::string> velmont_base_url;
};

struct CommunityChannel {
  std::string platform;
  std::string label;
  std::string url;
  std::string description;
};

struct CommunityAnnouncement {
  std::string title;
  std::string body;
  std::string date;
  std::string authorName;
};

struct CommunityConfig {
  std::string developerEmail;
  std::string issueTracker;
  std::vector<CommunityChannel> channels;
  std::optional<CommunityAnnouncement> announcement;
  /// Empty when there is no community service.
  std::string boardApiUrl;
};

struct AppConfig {
  Branding branding;
  LlmConfig llm;
  CommunityConfig community;
};

/// The configuration of this process, loaded on first use.
const AppConfig& get();

/// The first usable app.config.prod.json, else app.config.json, in a folder `config` of the working directory
/// or of one of the three above it; else the defaults. A file with any fault is skipped whole.
AppConfig load();

/// What the page may know: no key and no service address of a provider.
Json public_view();

AppConfig default_app_config();
LlmConfig default_llm_config();
CommunityConfig default_community_config();
std::vector<std::string> default_allowed_providers();

/// Each record is an object, or an array of its fields in their declared order. None when a required field is
/// missing or any field has the wrong type.
std::optional<AppConfig> decode_app_config(const Json& value);

}  // namespace config
