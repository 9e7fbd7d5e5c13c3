/*
 * Plays a chat-completions service for tests. Each request passes through serve(), which checks
 * the credential, then the route, then the body, and only then takes the next scripted answer or
 * asks the responder. The chat_* functions build the answers that tests put into the script. The
 * script and the accepted credentials are shared between the test's thread and the request
 * threads, under one mutex.
 */
#include "support/chat_peer.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "support/sandbox.h"

namespace test {
namespace {

bool is_completion(const PeerRequest& request) {
  return request.method == "POST" && request.path.ends_with("/v1/chat/completions");
}

// Returns the first fault, or nothing for a request that is accepted.
std::optional<std::string> fault_of(const ChatCall& call) {
  const std::string_view model = json::text_or(call.body, "model");
  if (call.http.header("content-type") != "application/json") return "The body must be JSON.";
  if (model.empty()) return "You must provide a model parameter.";
  if (json::list(call.body, "messages").empty()) return "'messages' must not be empty.";
  // The checks below apply only to a request that names OpenAI's host.
  if (call.http.header("host") != "api.openai.com") return std::nullopt;

  if (call.body.contains("max_tokens")) return "Unsupported parameter: 'max_tokens'.";
  // "gpt-4o" may send a temperature, while a model such as "gpt-5" may not.
  if (!model.starts_with("gpt-4") && call.body.contains("temperature"))
    return "Unsupported parameter: 'temperature'.";
  return std::nullopt;
}

PeerAnswer model_list() {
  return {.body = R"({"object": "list", "data": [{"id": "peer-small"}, {"id": "peer-large"}]})"};
}

}  // namespace

std::string ChatCall::said_by(std::string_view role) const {
  std::string_view said;
  for (const Json& message : json::list(body, "messages")) {
    // The loop runs on to the end, so the last match wins. A last message without text content,
    // such as an assistant's tool calls, gives the empty text even if an earlier one had some.
    if (json::text(message, "role") == role) said = json::text_or(message, "content");
  }
  return std::string(said);
}

PeerAnswer chat_text(const std::string& content) {
  return chat_message({{"role", "assistant"}, {"content", content}});
}

PeerAnswer chat_json(const Json& content) {
  return chat_text(json::compact(content));
}

PeerAnswer chat_tool_calls(const std::vector<ToolCall>& calls) {
  Json listed = Json::array();
  for (const auto& [name, arguments] : calls) {
    // Arguments travel as JSON inside a string: the object {"a": 1} becomes the text {"a":1}. A
    // string is taken as that text already.
    const Json text = arguments.is_string() ? arguments : Json(json::compact(arguments));
    // The size is read before the push, so the first call gets 0 + 1, "call_1".
    listed.push_back({{"id", fmt::format("call_{}", listed.size() + 1)},
                      {"type", "function"},
                      {"function", {{"name", name}, {"arguments", text}}}});
  }
  return chat_message({{"role", "assistant"}, {"content", nullptr}, {"tool_calls", listed}}, "tool_calls");
}

PeerAnswer chat_message(const Json& message, const std::string& finish_reason) {
  const Json choice = {{"index", 0}, {"message", message}, {"finish_reason", finish_reason}};
  return PeerAnswer::of_json({
      {"model", "peer-model"},
      {"choices", Json::array({choice})},
      {"usage", {{"prompt_tokens", 12}, {"completion_tokens", 5}, {"total_tokens", 17}}},
  });
}

PeerAnswer chat_error(int status, const std::string& message) {
  return PeerAnswer::of_json({{"error", {{"message", message}}}}, status);
}

ChatPeer::ChatPeer(Responder responder)
    : responder_(std::move(responder)), http_([this](const PeerRequest& request) { return serve(request); }) {
  accept(KEY);
}

void ChatPeer::will_answer(PeerAnswer answer) {
  const std::lock_guard lock(mutex_);
  script_.push_back(std::move(answer));
}

void ChatPeer::accept(const std::string& credential) {
  const std::lock_guard lock(mutex_);
  authorizations_.push_back("Bearer " + credential);
}

// The provider's name must agree in three places: the choice, the block with its address and the
// key's entry.
Json ChatPeer::config(const std::string& provider) const {
  return {
      {"llm",
       {{"provider", provider}, {provider, {{"baseUrl", base_url()}}}, {"systemKeys", {{provider, KEY}}}}}};
}

void ChatPeer::configure(const std::string& provider) const {
  write_config(config(provider));
}

std::vector<ChatCall> ChatPeer::calls() const {
  std::vector<ChatCall> calls;
  for (const PeerRequest& request : http_.requests()) {
    if (is_completion(request)) calls.push_back({request, request.json()});
  }
  return calls;
}

ChatCall ChatPeer::last_call() const {
  const std::vector<ChatCall> all = calls();
  if (all.empty()) throw std::runtime_error("the chat peer was never called");
  return all.back();
}

PeerAnswer ChatPeer::serve(const PeerRequest& request) {
  std::unique_lock lock(mutex_);
  const std::string authorization = request.header("authorization");
  // The whole header is compared, "Bearer " included. The message quotes what follows the first
  // space; with no header, npos + 1 is 0 and the quote is empty.
  if (std::ranges::count(authorizations_, authorization) == 0)
    return chat_error(401,
                      "Incorrect API key provided: " + authorization.substr(authorization.find(' ') + 1));
  if (request.method == "GET" && request.path.ends_with("/v1/models")) return model_list();
  if (!is_completion(request)) return chat_error(404, "Unknown request URL.");

  const ChatCall call{request, request.json()};
  if (const auto fault = fault_of(call)) return chat_error(400, *fault);
  // Reached only by a well-formed completion, so refused requests and model lists use up no
  // scripted answer.
  if (script_.empty()) {
    // The responder may wait or call will_answer(), which takes this mutex. Holding the lock here
    // would block that call and every other request.
    lock.unlock();
    return responder_ ? responder_(call) : chat_error(500, "The chat peer has no answer left.");
  }
  PeerAnswer answer = std::move(script_.front());
  script_.pop_front();
  return answer;
}

}  // namespace test
