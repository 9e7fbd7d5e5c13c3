#include "llm/wire.h"

#include "llm/failures.h"

namespace llm::wire {
namespace {

/// Far above any real answer, and little enough to parse.
constexpr size_t MAX_ANSWER_BYTES = size_t{32} << 20;

}  // namespace

http::Headers headers_for(std::string_view credential) {
  return {{"Content-Type", "application/json"}, {"Authorization", fmt::format("Bearer {}", credential)}};
}

Result<http::Response> send(std::string_view provider, http::Request request, debug_log::Call* log) {
  request.follow_redirects = false;
  request.max_body_bytes = MAX_ANSWER_BYTES;
  if (log) log->request(request);

  auto response = http::send(request);
  if (!response) return fail(failures::transport(provider, response.error()));
  if (response->ok()) return std::move(*response);

  if (log) log->response(response->status, response->body);
  return fail(failures::refused(provider, *response, request.headers));
}

}  // namespace llm::wire
