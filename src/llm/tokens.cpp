#include "llm/tokens.h"

#include <algorithm>

#include "base/crypto.h"
#include "base/json.h"
#include "base/text.h"
#include "base/timestamp.h"

namespace llm {
namespace {

constexpr std::string_view ACCOUNT_CLAIMS = "https://api.openai.com/auth";

std::optional<std::string> filled_text(const Json& object, std::string_view key) {
  const std::string_view value = json::text_or(object, key);
  return text::is_blank(value) ? std::nullopt : std::optional<std::string>(value);
}

/// The signature is not checked: the claims only label the account, and the service judges the token.
Json claims_of(std::string_view jwt) {
  const std::vector<std::string_view> segments = text::split(jwt, ".");
  if (segments.size() != 3) return nullptr;
  const std::string_view unpadded = segments[1].substr(0, segments[1].find('='));
  return json::parse(crypto::from_base64(unpadded, crypto::Base64::Url).value_or("")).value_or(Json());
}

/// Bounded, so that no number from outside can overflow.
std::int64_t to_millis(double seconds) {
  return static_cast<std::int64_t>(std::clamp(seconds, 0.0, 1e12) * 1000);
}

std::optional<std::int64_t> expiry_of(const Json& grant, std::int64_t now) {
  if (const auto lifetime = json::number(grant, "expires_in")) return now + to_millis(*lifetime);
  if (const auto end = json::number(claims_of(json::text_or(grant, "access_token")), "exp"))
    return to_millis(*end);
  return std::nullopt;
}

}  // namespace

std::optional<Tokens> tokens_from_grant(const Json& grant, std::string_view source) {
  const auto access_token = filled_text(grant, "access_token");
  if (!access_token) return std::nullopt;

  const Json identity = claims_of(json::text_or(grant, "id_token"));
  const Json& account = json::member(identity, ACCOUNT_CLAIMS);
  const auto chosen_account = filled_text(grant, "account_id");
  const std::int64_t now = timestamp::millis();
  return Tokens{
      .access_token = *access_token,
      .refresh_token = filled_text(grant, "refresh_token"),
      .email = filled_text(identity, "email"),
      .chatgpt_account_id = chosen_account ? chosen_account : filled_text(account, "chatgpt_account_id"),
      .chatgpt_plan_type = filled_text(account, "chatgpt_plan_type"),
      .source = std::string(source),
      .expires_at = expiry_of(grant, now),
      .obtained_at = now,
  };
}

Json to_record(const Tokens& tokens) {
  Json record = user_info(tokens);
  record["access_token"] = tokens.access_token;
  record["refresh_token"] = json::or_null(tokens.refresh_token);
  return record;
}

std::optional<Tokens> tokens_from_record(const Json& record) {
  const auto access_token = filled_text(record, "access_token");
  if (!access_token) return std::nullopt;
  return Tokens{
      .access_token = *access_token,
      .refresh_token = filled_text(record, "refresh_token"),
      .email = filled_text(record, "email"),
      .chatgpt_account_id = filled_text(record, "chatgpt_account_id"),
      .chatgpt_plan_type = filled_text(record, "chatgpt_plan_type"),
      .source = std::string(json::text_or(record, "source")),
      .expires_at = json::integer(record, "expires_at"),
      .obtained_at = json::integer(record, "obtained_at"),
  };
}

Json user_info(const Tokens& tokens) {
  return {{"email", json::or_null(tokens.email)},
          {"chatgpt_account_id", json::or_null(tokens.chatgpt_account_id)},
          {"chatgpt_plan_type", json::or_null(tokens.chatgpt_plan_type)},
          {"source", tokens.source},
          {"expires_at", json::or_null(tokens.expires_at)},
          {"obtained_at", json::or_null(tokens.obtained_at)}};
}

}  // namespace llm
