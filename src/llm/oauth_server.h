// The requests of OAuth's authorisation-code flow with PKCE, made to OpenAI's authorisation server.
#pragma once

#include <string>

#include "base/result.h"
#include "llm/tokens.h"

namespace llm::oauth_server {

/// The secrets of one sign-in.
struct Attempt {
  /// Comes back with the browser, and shows that the callback belongs to this attempt.
  std::string state;
  /// Goes to the server alone, and shows that the code was asked for by this program.
  std::string verifier;
  std::string redirect_uri;
};

Attempt new_attempt(std::string redirect_uri);

/// The page on which the user signs in.
std::string authorize_url(const Attempt& attempt);

Result<Tokens> redeem(const Attempt& attempt, const std::string& code);

/// `old` must have a refresh token. What the server does not send anew is kept.
Result<Tokens> refresh(const Tokens& old);

}  // namespace llm::oauth_server
