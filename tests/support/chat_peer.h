// A chat-completions service on the loopback address.
//
//     ChatPeer llm;
//     llm.configure();
//     llm.will_answer(chat_json({{"title", "견적"}}));
//     Driver app;
//     app.ok("quotation_draft", ...);
//     EXPECT_THAT(llm.last_call().user(), HasSubstr("볼트"));
//
// Like the real services it refuses a wrong credential (401, quoting it) and a malformed request (400), and
// under OpenAI's own host name the options that OpenAI does not take.
#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "base/json.h"
#include "support/http_peer.h"

namespace test {

/// One completion request as it arrived.
struct ChatCall {
  PeerRequest http;
  Json body;

  /// The text of the last message with that role, or the empty text.
  std::string said_by(std::string_view role) const;
  std::string system() const { return said_by("system"); }
  std::string user() const { return said_by("user"); }
};

struct ToolCall {
  std::string name;
  /// A text is sent as it is, so that it can be broken JSON.
  Json arguments = Json::object();
};

PeerAnswer chat_text(const std::string& content);
PeerAnswer chat_json(const Json& content);
/// The calls get the ids "call_1", "call_2" and so on.
PeerAnswer chat_tool_calls(const std::vector<ToolCall>& calls);
/// A completion whose one choice holds this message.
PeerAnswer chat_message(const Json& message, const std::string& finish_reason = "stop");
PeerAnswer chat_error(int status, const std::string& message);

class ChatPeer {
 public:
  /// Runs on the request's own thread, so it may wait, and several may run at once.
  using Responder = std::function<PeerAnswer(const ChatCall&)>;

  /// The key that the peer takes. No pattern would recognise it as a secret.
  static constexpr const char* KEY = "peer/key+4f9c27d1";

  /// `responder` answers whenever no scripted answer is left. Without one such a call gets status 500.
  explicit ChatPeer(Responder responder = nullptr);

  /// Adds to the script; each answer is given once, in order.
  void will_answer(PeerAnswer answer);

  /// Takes this bearer credential too, such as an account's access token.
  void accept(const std::string& credential);

  std::string base_url() const { return http_.url("/v1"); }

  /// A configuration in which `provider` ("velmont" or "openai") is this peer, with KEY as its system key.
  Json config(const std::string& provider = "velmont") const;

  /// Writes that configuration for the next driver.
  void configure(const std::string& provider = "velmont") const;

  /// The completion requests so far, refused ones included.
  std::vector<ChatCall> calls() const;
  /// Throws when there was none.
  ChatCall last_call() const;

 private:
  PeerAnswer serve(const PeerRequest& request);

  const Responder responder_;
  std::mutex mutex_;
  std::deque<PeerAnswer> script_;
  std::vector<std::string> authorizations_;
  HttpPeer http_;
};

}  // namespace test
