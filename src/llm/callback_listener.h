// The loopback server to which the browser returns at the end of a sign-in.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/result.h"

namespace llm {

/// Listens from `start` until it is destroyed, on 127.0.0.1 and, where the system has it, on [::1], and never
/// shares its port. The browser is sent to "localhost", which it tries on [::1] first: whoever held that
/// address alone would be handed the code.
class CallbackListener {
 public:
  /// The authorisation server accepts no other address.
  static constexpr int PORT = 1455;
  static constexpr const char* CALLBACK_PATH = "/auth/callback";
  static constexpr const char* CANCEL_PATH = "/__cancel";

  /// Both run on the listener's threads, and may run more than once.
  struct Handlers {
    /// The authorisation code, or why there is none. A callback with another state never gets here. Answers
    /// how the sign-in ended, once it has: the browser's page says so, and no success before the code has
    /// been exchanged for tokens.
    std::function<Result<>(Result<std::string>)> on_callback;
    std::function<void()> on_cancel;
  };

  CallbackListener(std::string state, Handlers handlers);
  ~CallbackListener();

  /// Fails when the port is taken on either address.
  Result<> start();

 private:
  struct Server;
  Handlers handlers_;
  std::string state_;
  std::vector<std::unique_ptr<Server>> servers_;
};

}  // namespace llm
