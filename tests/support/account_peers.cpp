/*
 * Plays both sides of an account sign-in over HTTP. OAuthPeer remembers the challenge of the
 * latest authorisation, checks the code exchange against it and hands out numbered tokens;
 * AccountPeer then takes a token by its prefix, together with the account id that the id token
 * claims. The two share no state, so revoking at the first changes nothing at the second. Each
 * guards what its request handler reads with its own mutex.
 */
#include "support/account_peers.h"

#include <stdexcept>

#include <fcntl.h>
#include <httplib.h>
#include <sys/file.h>

#include "base/crypto.h"
#include "support/sandbox.h"

namespace test {
namespace {

constexpr const char* CLIENT_ID = "test-client";
constexpr const char* REDIRECT_URI = "http://localhost:1455/auth/callback";
// The characters need escaping in a query and in a form. A client that posts the code back
// unescaped has its plus read as a space, and the exchange is refused.
constexpr const char* CODE = "code+/=1";

std::string base64url(std::string_view bytes) {
  return crypto::to_base64(bytes, crypto::Base64::Url);
}

/// A query or a form; an absent field reads as empty.
std::map<std::string, std::string> fields_of(const std::string& encoded) {
  // Params can hold a name several times, the map keeps one entry for it. Callers look fields up
  // with operator[], which inserts the empty text for an absent name, so their map cannot be
  // const.
  httplib::Params fields;
  httplib::detail::parse_query_text(encoded, fields);
  return {fields.begin(), fields.end()};
}

PeerAnswer oauth_error(const std::string& error, const std::string& description) {
  return PeerAnswer::of_json({{"error", error}, {"error_description", description}}, 400);
}

PeerAnswer backend_error(int status, const std::string& detail) {
  return PeerAnswer::of_json({{"detail", detail}}, status);
}

// Returns the first fault found, or the empty text for a body that is accepted.
std::string fault_of(const Json& body) {
  if (json::text_or(body, "model").empty()) return "Model is required";
  if (json::text_or(body, "instructions").empty()) return "Instructions are required";
  if (json::list(body, "input").empty()) return "Input must be a list";
  if (json::member(body, "stream") != true) return "Stream must be set to true";
  if (json::member(body, "store") != false) return "Store must be set to false";
  for (const std::string key : {"max_tokens", "max_output_tokens", "max_completion_tokens", "temperature"}) {
    // Presence alone is refused, whatever the value, null included.
    if (body.contains(key)) return "Unsupported parameter: " + key;
  }
  return "";
}

}  // namespace

// The third part is plain text, so this token serves only readers that do not verify signatures.
std::string id_token() {
  const Json claims = {
      {"email", "owner@shop.example"},
      {"https://api.openai.com/auth", {{"chatgpt_account_id", "acct-1"}, {"chatgpt_plan_type", "plus"}}}};
  return fmt::format("{}.{}.{}", base64url(R"({"alg":"RS256","typ":"JWT"})"),
                     base64url(json::compact(claims)), base64url("not a real signature"));
}

// The account id appears here and in the id token's claims; both must stay equal to the one
// AccountPeer::serve compares with.
std::string codex_sign_in(const std::string& access_token) {
  return json::pretty(Json{{"tokens",
                            {{"id_token", id_token()},
                             {"access_token", access_token},
                             {"refresh_token", "refresh-of-the-tool"},
                             {"account_id", "acct-1"}}}});
}

fs::path codex_sign_in_path() {
  return home() / ".codex/auth.json";
}

// The lock belongs to the open file, so the constructor blocks until the holder's descriptor is
// closed, also when its process dies. O_CLOEXEC keeps a spawned program from inheriting the
// descriptor and holding the lock on. The file is left in place: if it were deleted, two processes
// could lock different files under one name.
SignInPortLock::SignInPortLock()
    : file_(::open("/tmp/tallydesk-test-port-1455.lock", O_RDONLY | O_CREAT | O_CLOEXEC, 0644)) {
  if (!file_ || ::flock(file_.get(), LOCK_EX) != 0) throw std::runtime_error(files::os_error());
}

// The handler uses the other members. http_ is declared last, so they exist before the server does
// and outlive it.
OAuthPeer::OAuthPeer(int first_lifetime)
    : first_lifetime_(first_lifetime), http_([this](const PeerRequest& request) {
        if (request.method == "GET" && request.path == "/oauth/authorize") return authorize(request);
        if (request.method == "POST" && request.path == "/oauth/token") return issue_tokens(request);
        return PeerAnswer{.status = 404};
      }) {}

Json OAuthPeer::settings() const {
  return {{"oauthUrl", http_.url()}, {"oauthClientId", CLIENT_ID}};
}

// The action runs while issue_tokens holds the mutex, so it must not call this method or revoke()
// on the same peer: they would lock it a second time.
void OAuthPeer::before_token_request(std::function<void()> action) {
  const std::lock_guard lock(mutex_);
  before_token_request_ = std::move(action);
}

void OAuthPeer::revoke() {
  const std::lock_guard lock(mutex_);
  refresh_token_.clear();
}

// Selects by path alone, so the method and the answer given do not matter.
std::vector<std::string> OAuthPeer::token_requests() const {
  std::vector<std::string> bodies;
  for (const PeerRequest& request : http_.requests()) {
    if (request.path == "/oauth/token") bodies.push_back(request.body);
  }
  return bodies;
}

// The user agrees at once.
PeerAnswer OAuthPeer::authorize(const PeerRequest& request) {
  // Without a question mark find gives npos, and npos + 1 is 0: the whole target is parsed, and
  // the required fields turn out missing.
  auto query = fields_of(request.target.substr(request.target.find('?') + 1));
  const std::map<std::string, std::string> required = {{"response_type", "code"},
                                                       {"client_id", CLIENT_ID},
                                                       {"redirect_uri", REDIRECT_URI},
                                                       {"scope", "openid profile email offline_access"},
                                                       {"code_challenge_method", "S256"}};
  for (const auto& [name, value] : required) {
    // The map is walked in name order, so of several wrong fields the error names the
    // alphabetically first, such as client_id before scope.
    if (query[name] != value) return oauth_error("invalid_request", name);
  }
  const std::lock_guard lock(mutex_);
  // A later authorisation replaces the challenge, so an earlier one can no longer be redeemed.
  challenge_ = query["code_challenge"];
  const std::string location =
      httplib::append_query_params(REDIRECT_URI, {{"code", CODE}, {"state", query["state"]}});
  return {.status = 302, .headers = {{"Location", location}}};
}

PeerAnswer OAuthPeer::issue_tokens(const PeerRequest& request) {
  const std::lock_guard lock(mutex_);
  if (before_token_request_) before_token_request_();
  auto form = fields_of(request.body);
  if (request.header("content-type") != "application/x-www-form-urlencoded" || form["client_id"] != CLIENT_ID)
    return oauth_error("invalid_client", "Unknown client");

  Json grant;
  if (form["grant_type"] == "authorization_code") {
    // The exchange empties the challenge whether or not the proof holds, so even a failed attempt
    // uses the code up. A second attempt compares its hash with the empty text, which no hash
    // equals.
    const bool proven = base64url(crypto::sha256(form["code_verifier"])) == std::exchange(challenge_, "");
    if (!proven || form["code"] != CODE || form["redirect_uri"] != REDIRECT_URI)
      return oauth_error("invalid_grant", "Invalid code");
    grant = {{"id_token", id_token()}, {"expires_in", first_lifetime_}};
  } else if (form["grant_type"] == "refresh_token" && form["refresh_token"] == refresh_token_) {
    grant = {{"expires_in", 3600}};
  } else {
    return oauth_error("invalid_grant", "Invalid token " + form["refresh_token"]);
  }
  // The counter goes up here, and the next line reuses the new number. Only the newest refresh
  // token is remembered: once "refresh-1" has bought "access-2" and "refresh-2", it is refused
  // itself.
  grant["access_token"] = fmt::format("access-{}", ++issued_);
  grant["refresh_token"] = refresh_token_ = fmt::format("refresh-{}", issued_);
  return PeerAnswer::of_json(grant);
}

// One byte per chunk splits the blank line between events and characters of several bytes, so a
// client that does not buffer across reads fails.
PeerAnswer event_stream(const std::vector<Json>& events) {
  PeerAnswer answer{.content_type = "text/event-stream", .chunk_bytes = 1};
  for (const Json& event : events)
    answer.body += fmt::format("event: {}\ndata: {}\n\n", json::text_or(event, "type"), json::compact(event));
  return answer;
}

Json text_delta(const std::string& text) {
  return {{"type", "response.output_text.delta"}, {"delta", text}};
}

Json response_completed() {
  return {
      {"type", "response.completed"},
      {"response", {{"model", "peer-model"}, {"output", Json::array()}, {"usage", {{"total_tokens", 17}}}}}};
}

Json response_incomplete() {
  return {{"type", "response.incomplete"},
          {"response",
           {{"model", "peer-model"},
            {"status", "incomplete"},
            {"incomplete_details", {{"reason", "max_output_tokens"}}},
            {"output", Json::array()},
            {"usage", {{"total_tokens", 17}}}}}};
}

AccountPeer::AccountPeer()
    : answer_(event_stream({text_delta("pong"), response_completed()})),
      http_([this](const PeerRequest& request) { return serve(request); }) {}

void AccountPeer::answer_with(PeerAnswer answer) {
  const std::lock_guard lock(mutex_);
  answer_ = std::move(answer);
}

// The checks go from path to credential to body, so a wrong token gets 401 even with a malformed
// body. The answer is copied and not used up, so it serves later requests too.
PeerAnswer AccountPeer::serve(const PeerRequest& request) {
  if (request.method != "POST" || request.path != "/backend-api/codex/responses")
    return backend_error(404, "Not Found");
  const std::string authorization = request.header("authorization");
  if (!authorization.starts_with("Bearer access-") || request.header("chatgpt-account-id") != "acct-1")
    return backend_error(401, "Could not validate " + authorization);
  if (const std::string fault = fault_of(request.json()); !fault.empty()) return backend_error(400, fault);

  const std::lock_guard lock(mutex_);
  return answer_;
}

}  // namespace test
