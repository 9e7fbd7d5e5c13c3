/*
 * Builds the JSON from which the page learns the configuration. Each struct is copied out member
 * by member, so a new field stays unseen until it is named here. Provider keys and the `velmont`
 * address shrink to booleans that say only whether they are set.
 */
#include "core/build_settings.h"
#include "core/config.h"

namespace config {
namespace {

Json view_of(const Branding& branding) {
  return {{"appName", branding.appName},
          {"supportUrl", branding.supportUrl},
          {"websiteUrl", branding.websiteUrl},
          {"vendor", branding.vendor}};
}

Json view_of(const LlmConfig& llm) {
  Json has_system_key = Json::object();
  // The decoder accepts any JSON for `systemKeys`; what is not an object yields an empty
  // `hasSystemKey`.
  if (llm.systemKeys.is_object()) {
    for (const auto& entry : llm.systemKeys.items()) {
      // Only the provider id and a flag leave: {"openai": "k", "velmont": ""} becomes {"openai":
      // true, "velmont": false}.
      has_system_key[entry.key()] = !json::text_or(llm.systemKeys, entry.key()).empty();
    }
  }
  return {{"provider", llm.provider},         {"allowedProviders", llm.allowedProviders},
          {"allowUserKey", llm.allowUserKey}, {"defaultModels", llm.defaultModels},
          {"hasSystemKey", has_system_key},   {"velmontReady", llm.velmont_base_url.has_value()}};
}

Json view_of(const CommunityChannel& channel) {
  return {{"platform", channel.platform},
          {"label", channel.label},
          {"url", channel.url},
          {"description", channel.description}};
}

Json view_of(const CommunityAnnouncement& notice) {
  return {{"title", notice.title},
          {"body", notice.body},
          {"date", notice.date},
          {"authorName", notice.authorName}};
}

Json view_of(const CommunityConfig& community) {
  // Starts as an array so that no channels give [] and not null.
  Json channels = Json::array();
  for (const CommunityChannel& channel : community.channels) channels.push_back(view_of(channel));
  // A missing announcement is sent as null, its key kept. `hasBoard` is derived from
  // `boardApiUrl`, so the two cannot disagree.
  return {{"developerEmail", community.developerEmail},
          {"issueTracker", community.issueTracker},
          {"channels", channels},
          {"announcement", community.announcement ? view_of(*community.announcement) : Json()},
          {"boardApiUrl", community.boardApiUrl},
          {"hasBoard", !community.boardApiUrl.empty()}};
}

Json disabled_board(std::string_view label) {
  return {{"enabled", false}, {"label", label}, {"configured", false}};
}

}  // namespace

Json public_view() {
  // The first call anywhere in the process loads the file, so later edits to it do not show until
  // a restart.
  const AppConfig& config = get();
  return {
      {"branding", view_of(config.branding)},
      {"llm", view_of(config.llm)},
      {"community", view_of(config.community)},
      // No configuration changes the rest, but for the feed, which the build names.
      {"update",
       {{"defaultChannel", "stable"},
        {"allowedChannels", Json::array({"stable"})},
        {"allowUserChannelSwitch", false},
        {"hasFeedUrl", !build::settings().updateEndpoints.empty()}}},
      {"telemetry",
       {{"enabled", false},
        {"defaultOptIn", false},
        {"allowUserOptOut", true},
        {"hasEndpoint", false},
        {"hasStatsEndpoint", false}}},
      {"boards", {{"community", disabled_board("커뮤니티")}, {"internal", disabled_board("사내 공지")}}},
  };
}

}  // namespace config
