#include "llm/oauth_server.h"

#include <vector>

#include "base/crypto.h"
#include "base/escape.h"
#include "base/json.h"
#include "base/text.h"
#include "core/build_settings.h"
#include "llm/failures.h"
#include "llm/masking.h"
#include "llm/providers.h"
#include "llm/wire.h"

namespace llm::oauth_server {
namespace {

constexpr std::chrono::seconds TOKEN_TIMEOUT{30};

using Fields = std::vector<std::pair<std::string_view, std::string_view>>;

/// As a query or a form, in this client's name.
std::string encode(Fields fields) {
  fields.emplace_back("client_id", build::settings().oauthClientId);
  std::vector<std::string> pairs;
  for (const auto& [name, value] : fields)
    pairs.push_back(fmt::format("{}={}", name, escape::url_component(value)));
  return text::join(pairs, "&");
}

std::string random_text() {
  return crypto::to_base64(crypto::random_bytes(32), crypto::Base64::Url);
}

/// `secret` is the field that a refusal must not quote.
Result<Tokens> request_tokens(const Fields& fields, std::string_view secret) {
  http::Request post{.url = build::settings().oauthUrl + "/oauth/token",
                     .headers = {{"Content-Type", "application/x-www-form-urlencoded"}},
                     .body = encode(fields),
                     .timeout = TOKEN_TIMEOUT};
  const Result<http::Response> response = wire::send(OPENAI, std::move(post));
  if (!response) return fail(mask_value(response.error(), secret));

  auto tokens = tokens_from_grant(json::parse(response->body).value_or(Json()), token_source::OWN);
  if (!tokens) return fail(failures::unreadable(OPENAI, "access_token 없음"));
  return std::move(*tokens);
}

}  // namespace

Attempt new_attempt(std::string redirect_uri) {
  return {.state = random_text(), .verifier = random_text(), .redirect_uri = std::move(redirect_uri)};
}

std::string authorize_url(const Attempt& attempt) {
  const std::string challenge = crypto::to_base64(crypto::sha256(attempt.verifier), crypto::Base64::Url);
  return build::settings().oauthUrl + "/oauth/authorize?" +
         encode({{"response_type", "code"},
                 {"redirect_uri", attempt.redirect_uri},
                 {"scope", "openid profile email offline_access"},
                 {"code_challenge", challenge},
                 {"code_challenge_method", "S256"},
                 {"state", attempt.state}});
}

Result<Tokens> redeem(const Attempt& attempt, const std::string& code) {
  return request_tokens({{"grant_type", "authorization_code"},
                         {"code", code},
                         {"redirect_uri", attempt.redirect_uri},
                         {"code_verifier", attempt.verifier}},
                        code);
}

Result<Tokens> refresh(const Tokens& old) {
  const std::string& secret = *old.refresh_token;
  Tokens fresh = TRY(request_tokens({{"grant_type", "refresh_token"}, {"refresh_token", secret}}, secret));
  for (const auto kept :
       {&Tokens::refresh_token, &Tokens::email, &Tokens::chatgpt_account_id, &Tokens::chatgpt_plan_type}) {
    if (!(fresh.*kept)) fresh.*kept = old.*kept;
  }
  return fresh;
}

}  // namespace llm::oauth_server
