#include "knowledge/web_import.h"

#include "base/charset.h"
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
Result<http::Response> download(const std::string& typed) {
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
    if (!answer && answer.error().kind == http::Failure::Kind::Timeout)
      return fail("웹 페이지의 {}: {}", answer.error().message, http::without_credentials(typed));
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
    return response;
  }
  return fail("리디렉션이 너무 많습니다: {}", http::without_credentials(typed));
}

/// A browser looks for the page's own word on its charset only this far.
constexpr size_t META_SCAN_BYTES = 1024;

bool is_meta_tag(std::string_view tag) {
  constexpr std::string_view META = "<meta";
  if (tag.size() <= META.size()) return false;
  for (size_t at = 0; at < META.size(); ++at) {
    if ((tag[at] | 0x20) != META[at]) return false;
  }
  return tag[META.size()] == ' ' || tag[META.size()] == '\t' || tag[META.size()] == '\n' ||
         tag[META.size()] == '\r' || tag[META.size()] == '/';
}

/// The charset of a `<meta charset>` or `<meta http-equiv="Content-Type" content="…; charset=…">` near the
/// top of the page. A page cannot be UTF-16 and say so in markup that could be read without knowing it.
std::optional<std::string> meta_charset(std::string_view page) {
  page = page.substr(0, META_SCAN_BYTES);
  for (size_t at = page.find('<'); at != page.npos; at = page.find('<', at + 1)) {
    const std::string_view tag = page.substr(at, page.find('>', at) - at);
    if (!is_meta_tag(tag)) continue;
    const std::optional<std::string> declared = charset::declared_in(tag);
    if (!declared) continue;
    return charset::canonical(*declared).starts_with("utf-16") ? "utf-8" : *declared;
  }
  return std::nullopt;
}

/// The page in UTF-8, read as a browser reads it: by a byte order mark, else by the charset of the answer's
/// header, else by that of the page's own meta element, else as UTF-8. A page that does not read as text in
/// that charset is refused, for its words would reach the corpus, and the drafts, as garbage.
Result<std::string> page_text(const http::Response& response, std::string_view url) {
  constexpr std::string_view BOM = "\xEF\xBB\xBF";
  const std::string_view body = response.body;
  std::optional<std::string> declared;
  if (!body.starts_with(BOM)) declared = charset::declared_in(response.content_type);
  if (!body.starts_with(BOM) && !declared) declared = meta_charset(body);
  const std::string_view bytes = body.starts_with(BOM) ? body.substr(BOM.size()) : body;
  if (auto text = charset::to_utf8(bytes, declared.value_or("utf-8"))) return std::move(*text);
  if (!declared) {
    return fail(
        "페이지의 문자 인코딩을 알 수 없어 가져오지 않았습니다. UTF-8이 아니고 charset 표시도 없습니다: {}",
        url);
  }
  return fail("페이지의 글자를 {} 인코딩으로 읽을 수 없어 가져오지 않았습니다: {}", *declared, url);
}

}  // namespace

Result<Json> add_url(const std::string& url, const std::optional<std::string>& author,
                     const std::optional<std::string>& contributor) {
  if (!url.starts_with("http://") && !url.starts_with("https://"))
    return fail("http/https URL 만 허용됩니다.");
  const auto downloaded = TRY(download(url));
  const std::string page = TRY(page_text(downloaded, http::without_credentials(url)));
  const std::string title = html_title(page);
  const std::string body = html_to_text(page);
  if (body.empty()) return fail("본문 추출 실패");

  // A password in the address stays out of the corpus, and so out of every prompt.
  const std::string source = http::without_credentials(url);
  std::string header = fmt::format("# {}\n\n출처: {}\n", title, source);
  if (author) header += fmt::format("원저자: {}\n", *author);
  if (contributor) header += fmt::format("기여자: {}\n", *contributor);
  const std::string address = source.substr(source.find("//") + 2);
  const Json imported = TRY(corpus::import_text("🌐 URL: " + title, title, header + "\n" + body, source,
                                                {.id = source, .aside = address}));
  return Json{{"title", title}, {"url", source}, {"bytes", body.size()}, {"imported", imported}};
}

}  // namespace graph
