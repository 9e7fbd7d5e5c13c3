// The AI settings: providers and their keys, the OpenAI account, and the call log. What the user is expected
// to get wrong, such as a bad key, is an answer with `ok` false rather than a failed call.
#include "base/regex.h"
#include "base/stopwatch.h"
#include "base/text.h"
#include "commands/areas.h"
#include "llm/account.h"
#include "llm/chatgpt_oauth.h"
#include "llm/codex_cli.h"
#include "llm/debug_log.h"
#include "llm/llm.h"

namespace commands {
namespace {

using platform::Desktop;

// The answer for a failure that the page shows beside the setting; the call itself still succeeds.
Json not_ok(const std::string& error) {
  return {{"ok", false}, {"error", error}};
}

Json llm_status() {
  const std::string provider = llm::active_provider();
  Json status = llm::provider_status(provider);
  status["providerId"] = provider;
  return status;
}

Result<> llm_set_key(const std::string& provider, const std::string& key) {
  return llm::set_user_key(provider, key);
}

// Listing the provider's models doubles as the check of its key. The stopwatch starts before the
// request, so `latencyMs` covers the whole round trip.
Json llm_verify(const std::string& provider) {
  const Stopwatch stopwatch;
  const auto models = llm::list_models(provider);
  if (!models) return not_ok(models.error());
  return {{"ok", true}, {"models", *models}, {"latencyMs", stopwatch.elapsed_ms()}};
}

// Sends a real but tiny chat: the prompt is one word and the answer is capped at 5 tokens. A
// refused call comes back as `ok` false with the provider's error.
Json llm_test_call(const std::string& provider) {
  llm::ChatRequest request = llm::request_to(provider, "ping");
  request.max_tokens = 5;
  const Result<llm::ChatResponse> answer = llm::complete(request);
  if (!answer) return not_ok(answer.error());
  return {
      {"ok", true}, {"model", answer->model}, {"latencyMs", answer->latency_ms}, {"usage", answer->usage}};
}

Json llm_authflow_pick_from_clipboard(Desktop& desktop) {
  // Takes "sk-" and at least 20 letters, digits, "_" or "-", so "sk-" with 19 such characters is
  // passed over. The word boundaries let a key be picked out of surrounding text. Being static,
  // the pattern is built once.
  static const Regex KEY(R"(\bsk-[A-Za-z0-9_-]{20,}\b)");
  // An unreadable clipboard is treated like an empty one and ends in the same
  // "no-key-in-clipboard" answer.
  const std::string copied = desktop.clipboard_text().value_or("");
  const auto key = KEY.find(copied);
  if (!key) return {{"ok", false}, {"reason", "no-key-in-clipboard"}};
  return {{"ok", true}, {"key", key->groups.front()}};
}

Json llm_chatgpt_oauth_direct_login(Desktop& desktop) {
  const Result<llm::Tokens> tokens = llm::chatgpt_oauth::sign_in(desktop);
  if (!tokens) return not_ok(tokens.error());
  return {{"ok", true}, {"info", llm::user_info(*tokens)}};
}

bool llm_chatgpt_oauth_cancel() {
  llm::chatgpt_oauth::cancel();
  return true;
}

Json llm_oauth_user_info() {
  const std::optional<llm::Tokens> tokens = llm::account::stored();
  return tokens ? llm::user_info(*tokens) : Json();
}

// Unlike the sign-in and the imports, a failure here is a failed call and not an answer with `ok`
// false.
Result<bool> llm_oauth_sign_out() {
  TRY(llm::account::sign_out());
  return true;
}

// The last step of both Codex imports. The tokens are stored first, so the account details are
// given only for a sign-in that was kept. Of the account id the answer tells just whether there is
// one.
Json import_account(const llm::Tokens& tokens) {
  if (const Result<> stored = llm::account::store(tokens); !stored) return not_ok(stored.error());
  return {{"ok", true},
          {"email", json::or_null(tokens.email)},
          {"hasAccount", tokens.chatgpt_account_id.has_value()},
          {"plan", json::or_null(tokens.chatgpt_plan_type)}};
}

// Two steps can fail, reading the sign-in file and storing its tokens, and both end in `ok` false.
// The answer's own `ok` therefore decides whether `path` or `reason` is added.
Json llm_codex_import_tokens() {
  const auto tokens = codex_cli::read_sign_in_file();
  Json answer = tokens ? import_account(*tokens) : not_ok(tokens.error().message);
  if (json::is_true(answer, "ok")) {
    answer["path"] = files::display(codex_cli::sign_in_file());
  } else {
    // Only the reading step has a reason code. If the file was read but the tokens could not be
    // stored, `tokens` holds a value and the reason is "unknown".
    answer["reason"] = tokens ? "unknown" : tokens.error().reason;
  }
  return answer;
}

// Works like the file import, but marks the tokens as pasted and adds neither `path` nor `reason`.
Json llm_codex_import_pasted(const std::string& content) {
  const auto tokens = codex_cli::parse_sign_in(content, llm::token_source::PASTED);
  return tokens ? import_account(*tokens) : not_ok(tokens.error().message);
}

// Hands over the whole text without looking for a sign-in in it; `ok` says only that it is not
// blank. The parsing is left to llm_codex_import_pasted().
Json llm_codex_pick_from_clipboard(Desktop& desktop) {
  const std::string copied = desktop.clipboard_text().value_or("");
  return {{"ok", !text::is_blank(copied)}, {"text", copied}};
}

Json llm_debug_clear() {
  llm::debug_log::clear();
  return {{"ok", true}};
}

}  // namespace

Table llm_commands() {
  using enum Mode;
  // The names in braces are the arguments' keys, in the order of the body's parameters:
  // "providerId" and "key" fill `provider` and `key`. A Desktop parameter gets no key. Changing
  // the order of either side alone would swap arguments of the same type without an error from the
  // compiler.
  return {
      row("llm_status", Sync, llm_status),
      row("llm_list_providers", Sync, llm::list_providers),
      row("llm_set_key", Sync, {"providerId", "key"}, llm_set_key),
      row("llm_verify", Async, {"providerId"}, llm_verify),
      row("llm_test_call", Async, {"providerId"}, llm_test_call),
      row("llm_authflow_pick_from_clipboard", Sync, llm_authflow_pick_from_clipboard),

      row("llm_chatgpt_oauth_direct_login", Async, llm_chatgpt_oauth_direct_login),
      row("llm_chatgpt_oauth_cancel", Sync, llm_chatgpt_oauth_cancel),
      row("llm_oauth_user_info", Sync, llm_oauth_user_info),
      row("llm_oauth_sign_out", Sync, llm_oauth_sign_out),

      row("llm_codex_check", Async, codex_cli::probe_version),
      row("llm_codex_import_tokens", Sync, llm_codex_import_tokens),
      row("llm_codex_import_pasted", Sync, {"jsonText"}, llm_codex_import_pasted),
      row("llm_codex_pick_from_clipboard", Sync, llm_codex_pick_from_clipboard),

      row("llm_debug_snapshot", Sync, {"sinceId"}, llm::debug_log::snapshot),
      row("llm_debug_clear", Sync, llm_debug_clear),
  };
}

}  // namespace commands
