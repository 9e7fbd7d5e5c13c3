/*
 * Wraps the HTTP client for calls to a provider. `send` logs the request and passes it to
 * `exchange`, which sets the limits on it, then turns the outcome into a response or a worded
 * failure.
 */
#include "llm/wire.h"

#include "llm/failures.h"

namespace llm::wire {

http::Headers headers_for(std::string_view credential) {
  return {{"Content-Type", "application/json"}, {"Authorization", fmt::format("Bearer {}", credential)}};
}

std::expected<http::Response, http::Failure> exchange(http::Request request) {
  request.follow_redirects = false;
  request.max_body_bytes = MAX_ANSWER_BYTES;
  return http::send(request);
}

Result<http::Response> send(std::string_view provider, http::Request request, debug_log::Call* log) {
  if (log) log->request(request);
  // Copied before the move below gives `request` away, since `refused` needs the headers
  // afterwards.
  const http::Headers sent = request.headers;
  auto response = exchange(std::move(request));
  if (!response) return fail(failures::transport(provider, response.error()));
  if (response->ok()) return std::move(*response);

  if (log) log->response(response->status, response->body);
  return fail(failures::refused(provider, *response, sent));
}

}  // namespace llm::wire
