/*
 * Turns parsed JSON into the configuration structs, or into nothing when a part of it is unsound.
 * Each record decoder hands its fields one by one to a `Fields`, which gathers faults into one
 * flag that `finish` reads at the end. Decoders nest, so a wrong type deep inside a channel fails
 * the whole configuration. The order of the calls is the order of the array form and must not
 * change.
 */
#include "core/config.h"

namespace config {
namespace {

/// Reads the fields of one record in their declared order, by key from an object or by position from an
/// array, and remembers whether all of them were sound.
class Fields {
 public:
  explicit Fields(const Json& record) : record_(record), sound_(record.is_structured()) {}

  /// Leaves `field` as it is when the record lacks it.
  template <class Field, class Decoder>
  void optional(std::string_view key, Field& field, Decoder decode) {
    const Json* value = find(key);
    // Counted even when the field is absent, so that `finish` knows how many positions the record
    // may have.
    ++position_;
    if (!value) return;
    auto decoded = decode(*value);
    if (decoded) field = std::move(*decoded);
    sound_ &= decoded.has_value();
  }

  template <class Field, class Decoder>
  void required(std::string_view key, Field& field, Decoder decode) {
    // Looked up before `optional` moves the position on; afterwards an array would answer for the
    // next field.
    sound_ &= find(key) != nullptr;
    optional(key, field, decode);
  }

  template <class Record>
  std::optional<Record> finish(Record record) const {
    // A branding array of five elements is refused, as 5 exceeds the 4 fields read; unknown keys
    // of an object go unnoticed.
    const bool surplus = record_.is_array() && record_.size() > position_;
    if (!sound_ || surplus) return std::nullopt;
    return record;
  }

 private:
  const Json* find(std::string_view key) const {
    if (!record_.is_array()) return json::find(record_, key);
    return position_ < record_.size() ? &record_[position_] : nullptr;
  }

  const Json& record_;
  size_t position_ = 0;
  bool sound_;
};

std::optional<std::string> decode_text(const Json& value) {
  if (!value.is_string()) return std::nullopt;
  return value.get<std::string>();
}

std::optional<bool> decode_flag(const Json& value) {
  if (!value.is_boolean()) return std::nullopt;
  return value.get<bool>();
}

// Takes any value, null included, so whoever reads such a member must check its shape.
std::optional<Json> decode_any(const Json& value) {
  return std::make_optional(value);
}

// One bad element fails the list. An empty array is sound and replaces the default, so
// `allowedProviders` may end up empty.
template <class Element>
auto list_of(std::optional<Element> (*decode)(const Json&)) {
  return [decode](const Json& value) -> std::optional<std::vector<Element>> {
    if (!value.is_array()) return std::nullopt;
    std::vector<Element> elements;
    for (const Json& element : value) {
      std::optional<Element> decoded = decode(element);
      if (!decoded) return std::nullopt;
      elements.push_back(std::move(*decoded));
    }
    return elements;
  };
}

// The outer optional says whether the value was sound, the inner one whether there is a record:
// null gives a filled outer with an empty inner, a number an empty outer.
template <class Record>
auto null_or(std::optional<Record> (*decode)(const Json&)) {
  return [decode](const Json& value) -> std::optional<std::optional<Record>> {
    std::optional<Record> record = decode(value);
    if (!record && !value.is_null()) return std::nullopt;
    return std::make_optional(std::move(record));
  };
}

std::optional<Branding> decode_branding(const Json& value) {
  Branding branding;
  Fields fields(value);
  fields.required("appName", branding.appName, decode_text);
  fields.optional("supportUrl", branding.supportUrl, decode_text);
  fields.optional("websiteUrl", branding.websiteUrl, decode_text);
  fields.optional("vendor", branding.vendor, decode_text);
  return fields.finish(std::move(branding));
}

std::optional<LlmConfig> decode_llm_config(const Json& value) {
  // These defaults apply within a given `llm` section; members it omits, such as `defaultModels`,
  // stay null instead of taking those of `default_llm_config`.
  LlmConfig llm{.provider = "velmont", .allowedProviders = default_allowed_providers()};
  Fields fields(value);
  fields.optional("provider", llm.provider, decode_text);
  fields.optional("allowedProviders", llm.allowedProviders, list_of(decode_text));
  fields.optional("allowUserKey", llm.allowUserKey, decode_flag);
  fields.optional("defaultModels", llm.defaultModels, decode_any);
  fields.optional("systemKeys", llm.systemKeys, decode_any);
  fields.optional("openai", llm.openai, decode_any);
  fields.optional("velmont", llm.velmont, decode_any);
  return fields.finish(std::move(llm));
}

std::optional<CommunityChannel> decode_community_channel(const Json& value) {
  CommunityChannel channel;
  Fields fields(value);
  fields.required("platform", channel.platform, decode_text);
  fields.required("label", channel.label, decode_text);
  fields.required("url", channel.url, decode_text);
  fields.optional("description", channel.description, decode_text);
  return fields.finish(std::move(channel));
}

std::optional<CommunityAnnouncement> decode_community_announcement(const Json& value) {
  CommunityAnnouncement announcement;
  Fields fields(value);
  fields.optional("title", announcement.title, decode_text);
  fields.optional("body", announcement.body, decode_text);
  fields.optional("date", announcement.date, decode_text);
  fields.optional("authorName", announcement.authorName, decode_text);
  return fields.finish(std::move(announcement));
}

std::optional<CommunityConfig> decode_community_config(const Json& value) {
  // Starts empty, so a `community` section without `announcement` has none, while leaving out the
  // section keeps the default welcome.
  CommunityConfig community;
  Fields fields(value);
  fields.optional("developerEmail", community.developerEmail, decode_text);
  fields.optional("issueTracker", community.issueTracker, decode_text);
  fields.optional("channels", community.channels, list_of(decode_community_channel));
  fields.optional("announcement", community.announcement, null_or(decode_community_announcement));
  fields.optional("boardApiUrl", community.boardApiUrl, decode_text);
  return fields.finish(std::move(community));
}

}  // namespace

// Sections replace their defaults whole. [["X"]] is enough: its first element is the branding
// array, whose first is `appName`, and the missing positions change nothing.
std::optional<AppConfig> decode_app_config(const Json& value) {
  AppConfig config = default_app_config();
  Fields fields(value);
  fields.required("branding", config.branding, decode_branding);
  fields.optional("llm", config.llm, decode_llm_config);
  fields.optional("community", config.community, decode_community_config);
  return fields.finish(std::move(config));
}

}  // namespace config
