#include "knowledge/web_import.h"

#include "base/escape.h"
#include "base/json.h"
#include "base/text.h"
#include "knowledge/corpus.h"
#include "knowledge/markup_text.h"
#include "platform/http.h"

namespace graph {
namespace {

/// People paste addresses as they read them, with blanks and Hangul. The client refuses the first, and in a
/// query passes on the second as raw bytes, which many servers refuse.
std::string escaped_after_host(std::string_view url) {
  url = text::trim_end(url);
  std::string escaped(url.substr(0, url.find_first_of("/?#", url.find("//") + 2)));
  for (const char c : url.substr(escaped.size())) {
    const bool is_plain = c != ' ' && static_cast<unsigned char>(c) < 0x80;
    escaped += is_plain ? std::string(1, c) : escape::url_component({&c, 1});
  }
  return escaped;
}

/// Far above any real page, whose text is then cut into chunks at many times its size.
constexpr size_t MAX_PAGE_BYTES = size_t{8} << 20;

constexpr int MAX_REDIRECTS = 10;

/// A body that breaks off counts as empty. The owner may name a page on this machine or the local network,
/// but a page elsewhere may not lead there: its redirect would hand a local service's answer to the corpus,
/// and so to the LLM. So redirects are followed here, and once a public address has answered, every later
/// connection must be to a public address too. Through a proxy, which answers from its own address, a hop
/// counts as public by its host, and each later host is checked before the proxy is asked.
Result<std::string> download(const std::string& typed) {
  std::string url = escaped_after_host(typed);
  bool public_only = false;
  for (int hop = 0; hop <= MAX_REDIRECTS; ++hop) {
    if (!http::origin_of(url))
      return fail("http/https URL 만 허용됩니다: {}", http::without_credentials(url));
    auto answer = http::send({.url = url,
                              .headers = {{"User-Agent", http::USER_AGENT}},
                              .timeout = std::chrono::seconds(25),
                              .follow_redirects = false,
                              .max_body_bytes = MAX_PAGE_BYTES,
                              .public_peers_only = public_only});
    if (!answer && answer.error().kind == http::Failure::Kind::TooLarge)
      return fail(http::too_large_text(MAX_PAGE_BYTES));
    if (!answer && answer.error().kind == http::Failure::Kind::LocalPeer) {
      return fail("외부 페이지가 이 컴퓨터나 내부망 주소로 넘기려 해서 가져오지 않았습니다: {}",
                  http::without_credentials(url));
    }
    if (!answer && answer.error().status == 0) return fail(answer.error().message);

    http::Response response = answer ? std::move(*answer) : http::Response{.status = answer.error().status};
    public_only |= http::goes_through_proxy(url) ? !http::names_local_peer(*http::origin_of(url))
                                                 : http::is_public_address(response.peer_address);
    if (response.status / 100 == 3 && !response.redirect_url.empty()) {
      url = std::move(response.redirect_url);
      continue;
    }
    if (!response.ok())
      return fail("HTTP {} : {}", http::status_text(response.status), http::without_credentials(typed));
    return std::move(response.body);
  }
  return fail("리디렉션이 너무 많습니다: {}", http::without_credentials(typed));
}

}  // namespace

Result<Json> add_url(const std::string& url, const std::optional<std::string>& author,
                     const std::optional<std::string>& contributor) {
  if (!url.starts_with("http://") && !url.starts_with("https://"))
    return fail("http/https URL 만 허용됩니다.");
  const std::string page = TRY(download(url));
  const std::string title = html_title(page);
  const std::string body = html_to_text(page);
  if (body.empty()) return fail("본문 추출 실패");

  // A password in the address stays out of the corpus, and so out of every prompt.
  const std::string source = http::without_credentials(url);
  std::string header = fmt::format("# {}\n\n출처: {}\n", title, source);
  if (author) header += fmt::format("원저자: {}\n", *author);
  if (contributor) header += fmt::format("기여자: {}\n", *contributor);
  const Json imported = TRY(corpus::import_text("🌐 URL: " + title, title, header + "\n" + body, source));
  return Json{{"title", title}, {"url", source}, {"bytes", body.size()}, {"imported", imported}};
}

}  // namespace graph
