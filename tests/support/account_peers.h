// The two services behind an OpenAI account, on the loopback address: the authorisation server and the
// backend that streams completions. Both refuse what the real ones refuse.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "base/descriptor.h"
#include "base/files.h"
#include "base/json.h"
#include "support/http_peer.h"

namespace test {

/// An id token for "owner@shop.example", whose account "acct-1" has the plan "plus".
std::string id_token();

/// The content of the Codex tool's sign-in file for that account.
std::string codex_sign_in(const std::string& access_token);

/// ~/.codex/auth.json in the sandbox.
fs::path codex_sign_in_path();

/// The sign-in's port is fixed, so whoever uses it holds one of these: tests then take turns, across
/// processes.
class SignInPortLock {
 public:
  SignInPortLock();

 private:
  Descriptor file_;
};

/// Issues "access-1" with "refresh-1", then "access-2" and so on. A code and a refresh token work once.
class OAuthPeer {
 public:
  /// The first access token lasts `first_lifetime` seconds, the later ones an hour.
  explicit OAuthPeer(int first_lifetime = 3600);

  /// The build settings that make a driver sign in here.
  Json settings() const;

  /// Runs before each token request is judged, on that request's thread.
  void before_token_request(std::function<void()> action);

  /// Makes the refresh token worthless.
  void revoke();

  /// The bodies of the token requests so far.
  std::vector<std::string> token_requests() const;

 private:
  PeerAnswer authorize(const PeerRequest& request);
  PeerAnswer issue_tokens(const PeerRequest& request);

  const int first_lifetime_;
  std::mutex mutex_;
  std::function<void()> before_token_request_;
  std::string challenge_;
  std::string refresh_token_;
  int issued_ = 0;
  HttpPeer http_;
};

/// These events as a stream, sent a byte at a time.
PeerAnswer event_stream(const std::vector<Json>& events);
Json text_delta(const std::string& text);
/// Like the real one it carries no output.
Json response_completed();
/// How the service ends an answer that ran out of output tokens: without output too.
Json response_incomplete();

/// Serves account "acct-1" to any token that begins with "access-", answering "pong" unless told otherwise.
class AccountPeer {
 public:
  AccountPeer();

  /// The build setting `accountUrl`.
  std::string url() const { return http_.url("/backend-api/codex"); }

  /// Holds for all later requests.
  void answer_with(PeerAnswer answer);

  std::vector<PeerRequest> requests() const { return http_.requests(); }

 private:
  PeerAnswer serve(const PeerRequest& request);

  std::mutex mutex_;
  PeerAnswer answer_;
  HttpPeer http_;
};

}  // namespace test
