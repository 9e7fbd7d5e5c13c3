// What all requests to a provider have in common.
#pragma once

#include <chrono>
#include <expected>
#include <string>
#include <string_view>

#include "base/result.h"
#include "llm/debug_log.h"
#include "platform/http.h"

namespace llm::wire {

inline constexpr std::chrono::seconds COMPLETION_TIMEOUT{120};

/// Far above any real answer, and little enough to parse.
inline constexpr size_t MAX_ANSWER_BYTES = size_t{32} << 20;

/// For a JSON request with a key or an access token.
http::Headers headers_for(std::string_view credential);

/// One exchange as every request to a provider has it. A redirect is not followed, because it would carry the
/// credential or the prompt to an address that nobody chose, and no answer beyond MAX_ANSWER_BYTES is taken.
std::expected<http::Response, http::Failure> exchange(http::Request request);

/// A 2xx answer of `exchange`; anything else is an error worded for the user. `log` gets the request and a
/// refusal.
Result<http::Response> send(std::string_view provider, http::Request request, debug_log::Call* log = nullptr);

}  // namespace llm::wire
