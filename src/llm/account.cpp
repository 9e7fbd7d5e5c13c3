#include "llm/account.h"

#include <mutex>

#include "base/json.h"
#include "base/timestamp.h"
#include "core/log.h"
#include "llm/codex_cli.h"
#include "llm/failures.h"
#include "llm/oauth_server.h"
#include "llm/providers.h"
#include "llm/wire.h"
#include "store/credentials.h"

namespace llm::account {
namespace {

constexpr const char* VAULT_KEY = "llm.openai.tokens";

/// A token this close to its end might not last the way to the service.
constexpr std::int64_t EXPIRY_MARGIN_MS = 60'000;

/// A refresh token is good for one use, so calls that find the tokens expired renew them in turn.
std::mutex renewal_mutex;

/// Held only around the vault, so that signing out never waits for the network.
std::mutex write_mutex;

Result<> write(const std::optional<Json>& record) {
  const std::lock_guard lock(write_mutex);
  return credentials::set_json(VAULT_KEY, record);
}

/// Does nothing when the user has signed out, or in anew, since `old` was read.
void replace(const Tokens& old, const Tokens& fresh) {
  const std::lock_guard lock(write_mutex);
  if (stored() != old) return;
  if (const Result<> written = credentials::set_json(VAULT_KEY, to_record(fresh)); !written)
    lib::app_log("warn", "llm", "갱신된 토큰 저장 실패: " + written.error());
}

bool is_expired(const Tokens& tokens) {
  return tokens.expires_at && *tokens.expires_at <= timestamp::millis() + EXPIRY_MARGIN_MS;
}

Tokens read_again(const Tokens& old) {
  const auto fresh = codex_cli::read_sign_in_file();
  if (!fresh) return old;
  const bool same =
      fresh->access_token == old.access_token && fresh->chatgpt_account_id == old.chatgpt_account_id;
  return same ? old : *fresh;
}

Result<Tokens> renewed(const Tokens& old) {
  if (old.source == token_source::CODEX_FILE) return read_again(old);
  if (old.source != token_source::OWN || !old.refresh_token || !is_expired(old)) return old;

  Result<Tokens> fresh = oauth_server::refresh(old);
  if (!fresh) return fail("ChatGPT 로그인을 갱신하지 못했습니다. 다시 로그인해 주세요. ({})", fresh.error());
  return fresh;
}

Result<Tokens> usable_tokens() {
  const std::lock_guard lock(renewal_mutex);
  const std::optional<Tokens> old = stored();
  if (!old) return fail(failures::no_key(OPENAI));
  Tokens tokens = TRY(renewed(*old));
  if (tokens != *old) replace(*old, tokens);
  return tokens;
}

}  // namespace

std::optional<Tokens> stored() {
  return tokens_from_record(credentials::get_json(VAULT_KEY).value_or(Json()));
}

Result<> store(const Tokens& tokens) {
  return write(to_record(tokens));
}

Result<> sign_out() {
  return write(std::nullopt);
}

Result<http::Headers> request_headers() {
  const Tokens tokens = TRY(usable_tokens());
  http::Headers headers = wire::headers_for(tokens.access_token);
  if (tokens.chatgpt_account_id) headers.emplace_back("chatgpt-account-id", *tokens.chatgpt_account_id);
  return headers;
}

}  // namespace llm::account
