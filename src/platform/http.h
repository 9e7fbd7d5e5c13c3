// The HTTP client: one blocking request on a fresh connection, never repeated. It speaks http and https only
// and always verifies certificates.
#pragma once

#include <chrono>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.h"

namespace http {

/// How the program names itself to the maker's services and to web sites.
inline constexpr const char* USER_AGENT = "tallydesk-app/1.0";

using Headers = std::vector<std::pair<std::string, std::string>>;

struct Response;

struct Request {
  std::string url;
  Headers headers;
  /// With a body the request is a POST, without one a GET.
  std::optional<std::string> body;
  /// For the whole exchange, from connecting to the last byte of the answer.
  std::chrono::milliseconds timeout = std::chrono::seconds(15);
  /// Up to ten in a row. `Authorization` is dropped when the scheme, host or port changes; other headers and
  /// the body are not, so switch this off when they hold a secret.
  bool follow_redirects = true;
  /// A longer answer, or one that announces a greater length, is dropped at once and fails as `TooLarge`. The
  /// length is that of the decoded body: the request offers every encoding that the client can decode.
  size_t max_body_bytes = size_t{256} << 20;
  /// When set, takes the body of a 2xx answer piece by piece in place of `Response::body`, with the answer's
  /// status and content type in `head`. Returning false ends the exchange as a success.
  std::function<bool(const Response& head, std::string_view piece)> on_data;
  /// Connects only to public addresses (`is_public_address`), and fails as `LocalPeer` before connecting to
  /// any other. The check is on the address that a connection would be made to, after the name is resolved,
  /// so no written form of an address (127.1, 2130706433, [::ffff:127.0.0.1], 0) and no name that resolves
  /// to one gets past it. Through a proxy, which connects in our place, the request's host is checked before
  /// the proxy is asked (`names_local_peer`); switch `follow_redirects` off then, as its hops are not.
  bool public_peers_only = false;
};

constexpr bool is_success(int status) {
  return status >= 200 && status < 300;
}

struct Response {
  int status = 0;
  std::string content_type;
  /// The bytes as received, which need not be UTF-8.
  std::string body;
  /// Where a redirect points when it was not followed, else empty.
  std::string redirect_url;
  /// The numeric address that answered, such as "127.0.0.1" or "::1".
  std::string peer_address;
  /// How long the server asked to be left alone (`Retry-After`, in seconds or as a date), else 0.
  std::chrono::seconds retry_after{0};

  bool ok() const { return is_success(status); }
};

struct Failure {
  /// `Shortage` is this machine's own want of resources (no file descriptors, no memory), which no network
  /// setting mends; its message names it, as "Too many open files (os error 24)". `LocalPeer` is an address
  /// of this machine or its network that a public-only request refused.
  enum class Kind {
    Connect,
    Shortage,
    Tls,
    Timeout,
    BadAddress,
    TooManyRedirects,
    TooLarge,
    LocalPeer,
    Other
  };

  Kind kind = Kind::Other;
  /// In English, but for a `Timeout`, whose message is `timeout_text`; never holds a header's value.
  std::string message;
  /// The answer's status when it was only the body that failed, else 0.
  int status = 0;
  /// The address requested last, which after a redirect is not the request's own.
  std::string url;
};

/// The scheme and host of an address, lower-cased and as `send` reads them; an IPv6 host keeps its brackets.
struct Origin {
  std::string scheme;
  std::string host;

  /// localhost, 127.0.0.0/8 or [::1]: no other machine can answer there.
  bool is_loopback() const;
};

/// Nothing for an address that `send` would refuse.
std::optional<Origin> origin_of(const std::string& url);

/// Whether a numeric address ("93.184.216.34", "2606:2800::1") lies on the public internet: not this machine
/// (loopback, unspecified), not a private, shared or link-local network, not multicast or reserved, also
/// when written as an IPv4 address inside IPv6. Anything else, a name included, is not.
bool is_public_address(const std::string& address);

/// Whether `send` would ask a proxy for the address: the environment names one for its scheme
/// (`http_proxy`; `https_proxy` or `HTTPS_PROXY`; else `all_proxy` or `ALL_PROXY`) and `no_proxy` or
/// `NO_PROXY` does not exempt its host.
bool goes_through_proxy(const std::string& url);

/// Whether the address's host is this machine or a local network, as far as this machine can tell:
/// `localhost` and names below it, a written address that is not public, or a name that resolves here to
/// such an address. A name that does not resolve here is not.
bool names_local_peer(const Origin& origin);

/// The address without a user name and password, for showing and storing; the address itself when it is
/// not one that `send` would take.
std::string without_credentials(const std::string& url);

/// Fails for a value that `send` would refuse: one with a control character other than tab.
Result<> check_headers(const Headers& headers);

/// Why this process can open no socket now, for want of descriptors or memory, when that is so: then a
/// failure to connect or to listen starts on this machine, and neither the network nor another program is to
/// blame. As "Too many open files (os error 24)".
std::optional<std::string> socket_shortage();

/// Any status is a Response; a Failure means that no whole answer arrived.
std::expected<Response, Failure> send(const Request& request);

/// "404 Not Found", or "599 <unknown status code>".
std::string status_text(int status);

/// For the user: an answer longer than `max_body_bytes` was not taken.
std::string too_large_text(size_t max_body_bytes);

/// For the user: "응답이 15초 안에 끝나지 않았습니다", after which the request was given up. Every surface
/// that tells of a time-out says it so, after what it was waiting for.
std::string timeout_text(std::chrono::milliseconds timeout);

}  // namespace http
