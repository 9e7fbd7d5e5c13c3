/*
 * Sends HTTP requests through libcurl and turns its results into a Response or a Failure. send
 * checks the request, sets up a handle and runs it to the end on the calling thread; meanwhile
 * libcurl calls open_socket for connections and on_body for data, both of which work on the
 * Transfer on send's stack. What they note there, such as a refused address, an exception or a
 * reader that has had enough, is judged before libcurl's own code, which would tell less. The
 * address checks compare numeric addresses with the networks that are not public.
 */
#include "platform/http.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <exception>
#include <memory>

#include <arpa/inet.h>
#include <curl/curl.h>
#include <fmt/core.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "base/descriptor.h"
#include "base/files.h"
#include "base/text.h"

namespace http {
namespace {

using Handle = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
using Url = std::unique_ptr<CURLU, decltype(&curl_url_cleanup)>;
using HeaderList = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

std::string text_info(CURL* handle, CURLINFO info) {
  const char* text = nullptr;
  curl_easy_getinfo(handle, info, &text);
  return text ? text : "";
}

// The state of one call of send. Libcurl holds a plain pointer to it, and it refers to the
// caller's request, so both must stay in place until the transfer is over.
struct Transfer {
  const Request& request;
  CURL* handle;
  Response response;
  size_t received = 0;
  // Stopping early makes libcurl report a write error; this tells the reader's wish from a real
  // failure.
  bool ended_by_reader = false;
  /// Off through a proxy, whose own address is the only one connected to.
  bool checks_peers = false;
  /// A connection that `public_peers_only` kept from being made.
  std::string refused_peer;
  std::exception_ptr thrown;

  // The count is of bytes after decompression, so a small compressed answer that unpacks to more
  // than the limit is stopped as well. An answer of exactly the limit passes.
  bool too_large() const { return received > request.max_body_bytes; }

  void read_status() {
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    response.status = static_cast<int>(status);
  }

  // Takes one piece of the body and returns false to end the transfer. With a reader, the pieces
  // of a successful answer go to it and `body` stays empty; the body of an error status is still
  // collected, so that the caller can read the explanation in it. The limit holds for both.
  bool take(std::string_view piece) {
    received += piece.size();
    if (too_large()) return false;
    read_status();
    if (request.on_data && response.ok()) {
      // The reader is given the response along with the piece, so the type has to be filled in
      // before the first call.
      if (response.content_type.empty()) response.content_type = text_info(handle, CURLINFO_CONTENT_TYPE);
      ended_by_reader = !request.on_data(response, piece);
    } else {
      response.body += piece;
    }
    return !ended_by_reader;
  }
};

// Libcurl passes 1 as the unnamed size, so `size` is the number of bytes. An answer other than
// that number ends the transfer.
size_t on_body(char* data, size_t, size_t size, void* context) {
  auto& transfer = *static_cast<Transfer*>(context);
  try {
    return transfer.take({data, size}) ? size : CURL_WRITEFUNC_ERROR;
  } catch (...) {  // An exception must not pass through libcurl.
    transfer.thrown = std::current_exception();
    return CURL_WRITEFUNC_ERROR;
  }
}

bool is_public_ipv4(std::uint32_t address) {
  struct Network {
    std::uint32_t start;
    int bits;
  };
  static constexpr Network NOT_PUBLIC[] = {
      {0x00000000, 8},   // "this network": 0.0.0.0 reaches this machine
      {0x0A000000, 8},   // private
      {0x64400000, 10},  // shared, behind a carrier's NAT
      {0x7F000000, 8},   // loopback
      {0xA9FE0000, 16},  // link-local, where cloud machines keep their metadata service
      {0xAC100000, 12},  // private
      {0xC0000000, 24},  // protocol assignments
      {0xC0A80000, 16},  // private
      {0xC6120000, 15},  // benchmarking
      {0xE0000000, 3},   // multicast, reserved and broadcast
  };
  return std::ranges::none_of(NOT_PUBLIC, [&](const Network& network) {
    return (address >> (32 - network.bits)) == (network.start >> (32 - network.bits));
  });
}

bool is_public_ipv6(const in6_addr& address) {
  const std::uint8_t* bytes = address.s6_addr;
  const auto starts_with = [&](std::initializer_list<std::uint8_t> prefix) {
    return std::equal(prefix.begin(), prefix.end(), bytes);
  };
  const auto embedded_ipv4 = [&] {
    return std::uint32_t{bytes[12]} << 24 | std::uint32_t{bytes[13]} << 16 | std::uint32_t{bytes[14]} << 8 |
           bytes[15];
  };
  // Mapped (::ffff:a.b.c.d), compatible (::a.b.c.d, which also holds :: and ::1) and NAT64 (64:ff9b::a.b.c.d)
  // addresses lead to the IPv4 address inside.
  if (starts_with({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF}) ||
      starts_with({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}) ||
      starts_with({0, 0x64, 0xFF, 0x9B, 0, 0, 0, 0, 0, 0, 0, 0}))
    return is_public_ipv4(embedded_ipv4());
  // The mask drops the lowest bit, so that fc00::/8 and fd00::/8 both match.
  const bool unique_local = (bytes[0] & 0xFE) == 0xFC;
  // Matches fe80:: up to feff::, which takes in link-local fe80::/10 and site-local fec0::/10.
  const bool link_or_site_local = bytes[0] == 0xFE && (bytes[1] & 0x80) == 0x80;
  const bool multicast = bytes[0] == 0xFF;
  return !unique_local && !link_or_site_local && !multicast;
}

bool is_public_peer(const sockaddr* address) {
  if (address->sa_family == AF_INET)
    return is_public_ipv4(ntohl(reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr));
  if (address->sa_family == AF_INET6)
    return is_public_ipv6(reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr);
  // Another address family cannot be judged here, so it counts as not public.
  return false;
}

std::string numeric_address(const sockaddr* address) {
  char text[INET6_ADDRSTRLEN] = "";
  if (address->sa_family == AF_INET)
    ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text, sizeof text);
  if (address->sa_family == AF_INET6)
    ::inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr, text, sizeof text);
  return text;
}

/// Called for every connection, once the address is known and before it is made.
curl_socket_t open_socket(void* context, curlsocktype, curl_sockaddr* address) {
  // The check is made on the very address about to be connected to, not on an earlier lookup of
  // the name, which might have given another answer. It therefore covers the connections made for
  // redirects too. After CURL_SOCKET_BAD libcurl may go on to the host's next address.
  auto& transfer = *static_cast<Transfer*>(context);
  if (transfer.checks_peers && !is_public_peer(&address->addr)) {
    transfer.refused_peer = numeric_address(&address->addr);
    return CURL_SOCKET_BAD;
  }
  // SOCK_CLOEXEC keeps the connection from being inherited by programs started meanwhile.
  return ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

/// A line break in a value would let it add headers of its own.
bool is_header_value(std::string_view value) {
  // With a signed char the bytes of UTF-8 text would be negative and be taken for control
  // characters.
  return std::ranges::none_of(value, [](unsigned char c) { return (c < 0x20 && c != '\t') || c == 0x7F; });
}

HeaderList header_list(const Headers& headers) {
  curl_slist* list = curl_slist_append(nullptr, "Expect:");  // No wait for "100 Continue" before a long body.
  for (const auto& [name, value] : headers)
    list = curl_slist_append(list, fmt::format("{}: {}", name, value).c_str());
  return {list, curl_slist_free_all};
}

// Sets what depends on the request alone; send adds the headers and callbacks.
void configure(CURL* handle, const Request& request) {
  curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  // Redirects have a rule of their own, so that a server cannot send the client on to another
  // protocol.
  curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, long{request.follow_redirects});
  curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 10L);
  // This limits the whole transfer, from the name lookup to the last byte, not just the wait for a
  // connection.
  curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()));
  // Timeouts by signal would not do in a program with several threads.
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  // This can refuse an answer by its announced length; Transfer::take counts what really arrives.
  curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.max_body_bytes));
  // Without the header a server may use any encoding it likes; with it, only those that are decoded here.
  curl_easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, "");
  if (request.body) {
    // Libcurl does not copy these bytes, so the request's body must last as long as the transfer.
    // Setting them also makes the request a POST.
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.body->data());
    curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body->size()));
  }
}

// A transfer that take ended for its size arrives here as a write error and would become Other,
// which is why send asks too_large first.
Failure::Kind kind_of(CURLcode code) {
  switch (code) {
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return Failure::Kind::Connect;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
      return Failure::Kind::Tls;
    case CURLE_OPERATION_TIMEDOUT:
      return Failure::Kind::Timeout;
    case CURLE_URL_MALFORMAT:
      return Failure::Kind::BadAddress;
    case CURLE_TOO_MANY_REDIRECTS:
      return Failure::Kind::TooManyRedirects;
    case CURLE_FILESIZE_EXCEEDED:
      return Failure::Kind::TooLarge;
    default:
      return Failure::Kind::Other;
  }
}

/// libcurl reports a connection that this machine could not even start as it reports one that the network
/// refused.
std::optional<std::string> local_shortage(CURLcode code) {
  // For the connection errors the cause is looked for afterwards, by trying to open a socket. The
  // result describes this moment, so a shortage that has passed since goes unnoticed.
  if (code == CURLE_OUT_OF_MEMORY) return files::os_error(ENOMEM);
  if (code != CURLE_COULDNT_CONNECT && code != CURLE_COULDNT_RESOLVE_HOST &&
      code != CURLE_COULDNT_RESOLVE_PROXY && code != CURLE_FAILED_INIT)
    return std::nullopt;
  return socket_shortage();
}

std::unexpected<Failure> refuse(std::string message) {
  return std::unexpected(Failure{.message = std::move(message)});
}

}  // namespace

std::optional<std::string> socket_shortage() {
  // The probe connects to nothing and is closed on return. Other errors of socket() are not
  // shortages and give no text.
  const Descriptor probe(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (probe || (errno != EMFILE && errno != ENFILE && errno != ENOBUFS && errno != ENOMEM))
    return std::nullopt;
  return files::os_error();
}

bool Origin::is_loopback() const {
  in_addr ipv4{};
  return host == "localhost" || host == "[::1]" ||
         (::inet_pton(AF_INET, host.c_str(), &ipv4) == 1 && (ntohl(ipv4.s_addr) >> 24) == 127);
}

namespace {

std::optional<std::string> environment(std::initializer_list<const char*> names) {
  for (const char* name : names) {
    const char* value = std::getenv(name);
    // A variable that is set but empty is passed over, and the next name gets its turn.
    if (value && *value) return value;
  }
  return std::nullopt;
}

/// As the client reads `no_proxy`: "*", or hosts and domains separated by commas, each also covering the
/// names below it; a leading dot is the same domain.
bool is_exempt(std::string_view host, std::string_view exemptions) {
  for (std::string_view entry : text::split(exemptions, ",")) {
    entry = text::trim(entry);
    if (entry.starts_with('.')) entry.remove_prefix(1);
    if (entry.empty()) continue;
    if (entry == "*") return true;
    const std::string wanted = text::to_lower(entry);
    // The character before the match must be a dot. With "example.org", the host "api.example.org"
    // has one at 15 - 11 - 1 = 3 and is exempt; "badexample.org" has a "d" at 2 and is not.
    // Equality is tested first, so a host that gets to the index is longer than the entry.
    if (host == wanted || (host.ends_with(wanted) && host[host.size() - wanted.size() - 1] == '.'))
      return true;
  }
  return false;
}

std::string without_brackets(std::string_view host) {
  return std::string(host.starts_with('[') && host.ends_with(']') ? host.substr(1, host.size() - 2) : host);
}

}  // namespace

// Repeats libcurl's own choice from the environment without making a connection. The two must
// agree, because send leaves out the check of peer addresses when this returns true.
bool goes_through_proxy(const std::string& url) {
  const std::optional<Origin> origin = origin_of(url);
  if (!origin) return false;
  // The client takes only the lower-case name for plain http, as a web server's CGI sets HTTP_PROXY.
  const std::optional<std::string> proxy =
      origin->scheme == "http" ? environment({"http_proxy", "all_proxy", "ALL_PROXY"})
                               : environment({"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"});
  if (!proxy) return false;
  const std::optional<std::string> exemptions = environment({"no_proxy", "NO_PROXY"});
  return !exemptions || !is_exempt(without_brackets(origin->host), *exemptions);
}

// Looks the name up here, since through a proxy the peer's address is never seen. One address that
// is not public is enough to make the origin local. A name that cannot be resolved gives false:
// the proxy may know it even though this machine does not.
bool names_local_peer(const Origin& origin) {
  // getaddrinfo takes "::1", not "[::1]".
  const std::string host = without_brackets(origin.host);
  if (host == "localhost" || host.ends_with(".localhost")) return true;
  addrinfo hints{};
  // Without a socket type, getaddrinfo would list an address once for each type.
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0) return false;
  bool local = false;
  for (const addrinfo* entry = found; entry; entry = entry->ai_next) local |= !is_public_peer(entry->ai_addr);
  ::freeaddrinfo(found);
  return local;
}

// Takes a numeric address without brackets. Text that is neither IPv4 nor IPv6, a host name for
// instance, is not public.
bool is_public_address(const std::string& address) {
  in_addr ipv4{};
  in6_addr ipv6{};
  if (::inet_pton(AF_INET, address.c_str(), &ipv4) == 1) return is_public_ipv4(ntohl(ipv4.s_addr));
  return ::inet_pton(AF_INET6, address.c_str(), &ipv6) == 1 && is_public_ipv6(ipv6);
}

std::string without_credentials(const std::string& url) {
  const Url parsed(curl_url(), curl_url_cleanup);
  // c_str() ends at a NUL, so libcurl would parse just the part before it.
  if (!parsed || url.contains('\0') || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
    return url;
  char* user = nullptr;
  char* password = nullptr;
  const bool has_user = curl_url_get(parsed.get(), CURLUPART_USER, &user, 0) == CURLUE_OK;
  const bool has_password = curl_url_get(parsed.get(), CURLUPART_PASSWORD, &password, 0) == CURLUE_OK;
  // The values served to show that the parts exist. curl_free accepts the null left by a part that
  // is absent.
  curl_free(user);
  curl_free(password);
  if (!has_user && !has_password) return url;
  curl_url_set(parsed.get(), CURLUPART_USER, nullptr, 0);
  curl_url_set(parsed.get(), CURLUPART_PASSWORD, nullptr, 0);
  char* cleaned = nullptr;
  if (curl_url_get(parsed.get(), CURLUPART_URL, &cleaned, 0) != CURLUE_OK) return url;
  std::string result = cleaned;
  curl_free(cleaned);
  return result;
}

std::optional<Origin> origin_of(const std::string& url) {
  const Url parsed(curl_url(), curl_url_cleanup);
  if (!parsed || url.contains('\0') || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
    return std::nullopt;
  Origin origin;
  for (auto [part, text] : {std::pair{CURLUPART_SCHEME, &origin.scheme}, {CURLUPART_HOST, &origin.host}}) {
    char* value = nullptr;
    if (curl_url_get(parsed.get(), part, &value, 0) != CURLUE_OK) return std::nullopt;
    *text = value;
    // The text has been copied by now; libcurl's string must be freed with its own function.
    curl_free(value);
    std::ranges::transform(*text, text->begin(), [](unsigned char c) { return std::tolower(c); });
  }
  if (origin.scheme != "http" && origin.scheme != "https") return std::nullopt;
  return origin;
}

Result<> check_headers(const Headers& headers) {
  for (const auto& [name, value] : headers) {
    if (!is_header_value(value)) return fail("failed to parse header value");
  }
  return {};
}

std::string timeout_text(std::chrono::milliseconds timeout) {
  const auto seconds = std::chrono::duration<double>(timeout).count();
  // {:g} drops needless zeros: 1500 ms reads as 1.5 and 30000 ms as 30.
  return fmt::format("응답이 {:g}초 안에 끝나지 않았습니다", seconds);
}

std::string too_large_text(size_t max_body_bytes) {
  constexpr size_t MIB = size_t{1} << 20;
  // Only whole multiples are shown in MiB: 2097152 becomes "2 MiB", while 1500000 stays a count of
  // bytes, since rounding would misstate the limit.
  const std::string limit = max_body_bytes % MIB == 0 ? fmt::format("{} MiB", max_body_bytes / MIB)
                                                      : fmt::format("{} 바이트", max_body_bytes);
  return fmt::format("응답이 너무 커서 받지 않았습니다 (한도 {})", limit);
}

std::expected<Response, Failure> send(const Request& request) {
  if (request.url.contains('\0')) return refuse(curl_easy_strerror(CURLE_URL_MALFORMAT));
  if (const Result<> checked = check_headers(request.headers); !checked) return refuse(checked.error());

  // Runs once, on the first call, even if several threads arrive together. The result is kept, so
  // a failure here lasts as long as the process.
  static const CURLcode library = curl_global_init(CURL_GLOBAL_DEFAULT);
  const Handle handle(library == CURLE_OK ? curl_easy_init() : nullptr, curl_easy_cleanup);
  if (!handle) {
    if (auto shortage = local_shortage(CURLE_FAILED_INIT))
      return std::unexpected(Failure{.kind = Failure::Kind::Shortage, .message = std::move(*shortage)});
    return refuse(curl_easy_strerror(CURLE_FAILED_INIT));
  }

  // Through a proxy open_socket would see the proxy's address, which may well be a private one.
  // The origin's name is therefore checked before anything is sent, and checks_peers is off.
  const bool proxied = request.public_peers_only && goes_through_proxy(request.url);
  if (proxied) {
    const std::optional<Origin> origin = origin_of(request.url);
    if (origin && names_local_peer(*origin)) {
      return std::unexpected(Failure{.kind = Failure::Kind::LocalPeer,
                                     .message = fmt::format("{} is not a public address", origin->host),
                                     .url = request.url});
    }
  }
  const HeaderList headers = header_list(request.headers);
  Transfer transfer{
      .request = request, .handle = handle.get(), .checks_peers = request.public_peers_only && !proxied};
  configure(handle.get(), request);
  curl_easy_setopt(handle.get(), CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(handle.get(), CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(handle.get(), CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(handle.get(), CURLOPT_OPENSOCKETFUNCTION, open_socket);
  curl_easy_setopt(handle.get(), CURLOPT_OPENSOCKETDATA, &transfer);

  const CURLcode code = curl_easy_perform(handle.get());
  // Comes first, because the code would merely say that writing failed. The exception goes on to
  // the caller as if the reader had been called directly.
  if (transfer.thrown) std::rethrow_exception(transfer.thrown);
  // A refused address alone is no failure: the host may have had another that was public and
  // answered.
  if (code != CURLE_OK && !transfer.refused_peer.empty()) {
    return std::unexpected(Failure{
        .kind = Failure::Kind::LocalPeer,
        .message = fmt::format("{} is not a public address", transfer.refused_peer),
        .url = text_info(handle.get(), CURLINFO_EFFECTIVE_URL),
    });
  }
  transfer.read_status();
  if (code != CURLE_OK && !transfer.ended_by_reader) {
    // When following fails halfway, the status is that of the redirect, a 302 for instance, and
    // not of a final answer. It is reported as 0.
    const bool redirected = request.follow_redirects && transfer.response.status / 100 == 3;
    std::optional<std::string> shortage = local_shortage(code);
    // The order matters: exceeding the limit shows up as a write error, and a shortage as a failed
    // connection, so both are settled before the code is translated.
    const Failure::Kind kind = transfer.too_large() ? Failure::Kind::TooLarge
                               : shortage           ? Failure::Kind::Shortage
                                                    : kind_of(code);
    std::string message = kind == Failure::Kind::TooLarge  ? "The answer is too large"
                          : kind == Failure::Kind::Timeout ? timeout_text(request.timeout)
                          : shortage                       ? std::move(*shortage)
                                                           : curl_easy_strerror(code);
    return std::unexpected(Failure{
        .kind = kind,
        .message = std::move(message),
        .status = redirected ? 0 : transfer.response.status,
        .url = text_info(handle.get(), CURLINFO_EFFECTIVE_URL),
    });
  }

  transfer.response.content_type = text_info(handle.get(), CURLINFO_CONTENT_TYPE);
  transfer.response.peer_address = text_info(handle.get(), CURLINFO_PRIMARY_IP);
  // Stays 0 when the server named no delay.
  curl_off_t retry_after = 0;
  curl_easy_getinfo(handle.get(), CURLINFO_RETRY_AFTER, &retry_after);
  transfer.response.retry_after = std::chrono::seconds(retry_after);
  // Libcurl gives this address for a redirect it did not follow, so that the caller can decide
  // about it.
  if (!request.follow_redirects)
    transfer.response.redirect_url = text_info(handle.get(), CURLINFO_REDIRECT_URL);
  // A member is not moved by a plain return, so without std::move the whole body would be copied.
  return std::move(transfer.response);
}

}  // namespace http
