// What all requests to a provider have in common.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "base/result.h"
#include "llm/debug_log.h"
#include "platform/http.h"

namespace llm::wire {

inline constexpr std::chrono::seconds COMPLETION_TIMEOUT{120};

/// For a JSON request with a key or an access token.
http::Headers headers_for(std::string_view credential);

/// A 2xx answer; anything else is an error worded for the user. A redirect is not followed, because it would
/// carry the credential or the prompt to an address that nobody chose. `log` gets the request and a refusal.
Result<http::Response> send(std::string_view provider, http::Request request, debug_log::Call* log = nullptr);

}  // namespace llm::wire
