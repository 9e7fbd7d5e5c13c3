/*
 * Checks a request, sends it and sorts the outcome into a response or an error text. `exchange`
 * drives this: `check_request` stops an unusable request before anything is sent, and `describe`
 * words the failures that are passed on. `path_segment` stands apart and serves the building of an
 * address, before there is a request.
 */
#include "community/transport.h"

#include "base/escape.h"
#include "base/regex.h"

namespace community {
namespace {

constexpr const char* UNUSABLE_REQUEST = "builder error";

/// Left to itself, the HTTP library would guess plain http for an address without a scheme.
Result<> check_request(const http::Request& request) {
  // "example.org/a" fails here with the bare text. "localhost:80/a" counts as having the scheme
  // "localhost" and fails at the next test, which quotes the address.
  static const Regex ANY_SCHEME(R"((?i)^[a-z][a-z0-9+.-]*:)");
  static const Regex WEB_SCHEME(R"((?i)^https?://)");
  if (!ANY_SCHEME.found_in(request.url) || !http::check_headers(request.headers))
    return fail(UNUSABLE_REQUEST);
  if (!WEB_SCHEME.found_in(request.url)) return fail("{} for url ({})", UNUSABLE_REQUEST, request.url);
  return {};
}

std::string describe(const http::Failure& failure, std::string_view url) {
  using enum http::Failure::Kind;
  if (failure.kind == BadAddress) return UNUSABLE_REQUEST;
  if (failure.kind == TooManyRedirects)
    return fmt::format("error following redirect for url ({})", failure.url);
  if (failure.kind == Timeout) return fmt::format("커뮤니티 서비스의 {} ({})", failure.message, url);
  // The machine's own shortage, which no check of the service or the network would find.
  if (failure.kind == Shortage)
    return fmt::format("error sending request for url ({}): {}", url, failure.message);
  return fmt::format("error sending request for url ({})", url);
}

}  // namespace

Result<std::string> path_segment(std::string_view id) {
  // Dots need no escaping in a URL, so escaping would let these two through unchanged.
  if (id == "." || id == "..") return fail("사용할 수 없는 ID입니다: {}", id);
  return escape::url_component(id);
}

Result<http::Response> exchange(http::Request request, BrokenBody broken_body) {
  TRY(check_request(request));
  request.headers.emplace_back("User-Agent", http::USER_AGENT);
  auto response = http::send(request);
  if (response) return std::move(*response);
  // Tested before the status, so an overlong body is an error even under a 404.
  if (response.error().kind == http::Failure::Kind::TooLarge)
    return fail("{} ({})", http::too_large_text(request.max_body_bytes), request.url);

  // Status 0 means that no answer came. A 200 with a broken body is an error under `Fails` and an
  // empty 200 under `Empty`; a broken 500 is an empty 500 under both.
  http::Response bodiless{.status = response.error().status};
  const bool unanswered = bodiless.status == 0;
  if (unanswered || (bodiless.ok() && broken_body == BrokenBody::Fails))
    return fail(describe(response.error(), request.url));
  return bodiless;
}

}  // namespace community
