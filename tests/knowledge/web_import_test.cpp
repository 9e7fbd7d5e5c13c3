/*
 * Checks the import of a web page, from its address to the stored folder and chunk. The scanner
 * tests compare html_to_text and html_title with slow patterns on random bytes, then feed them
 * huge input. The other tests start an HttpPeer, call graph_add_url through a Driver, and read
 * back the collections and the requests the peer received. The redirect tests enter a network
 * namespace of their own before they start their peers, since one peer listens at a public address
 * there.
 */
#include <map>
#include <random>

#include "base/regex.h"
#include "base/text.h"
#include "fixture.h"
#include "knowledge/markup_text.h"
#include "platform/http.h"
#include "support/own_network.h"

namespace test {
namespace {

/// What the scanner is meant to do, said in patterns that are too slow for a hostile page.
std::string text_by_patterns(std::string page) {
  // The order of the steps is part of the result. Script and style bodies go before the general
  // tag pattern, which would leave their contents behind as text, and block ends become line
  // breaks before that pattern turns them into blanks. Entities are decoded after the tags, so an
  // escaped tag stays readable text. &amp; comes before &lt;, so "&amp;lt;" ends up as "<".
  static const std::pair<Regex, const char*> STEPS[] = {
      {Regex("(?is)<script[^>]*>.*?</script>"), ""},
      {Regex("(?is)<style[^>]*>.*?</style>"), ""},
      {Regex("(?i)<(br|/p|/div|/h[1-6]|/li)[^>]*>"), "\n"},
      {Regex("<[^>]+>"), " "},
      {Regex("&nbsp;"), " "},
      {Regex("&amp;"), "&"},
      {Regex("&lt;"), "<"},
      {Regex("&gt;"), ">"},
      {Regex("&quot;"), "\""},
      {Regex("&#39;"), "'"},
      {Regex("[ \t]+"), " "},
      {Regex("\n{3,}"), "\n\n"},
  };
  for (const auto& [pattern, replacement] : STEPS) page = pattern.replace_all(page, replacement);
  return std::string(text::trim(page));
}

// The scanner gets the raw bytes, the patterns a copy repaired by text::lossy, so the scanner has
// to treat broken UTF-8 the same way. The fixed seed repeats the same pages on each run.
TEST(MarkupText, AgreesWithThePatternsOnAnyBytes) {
  // The pieces are halves that join into tags, near misses and double escapes, such as "&amp;"
  // followed by "lt;". Two of them are invalid UTF-8, and the zero byte needs its explicit length
  // because a plain literal would end before it.
  constexpr std::string_view PIECES[] = {
      "<",    ">",    ">",      "<script",  "</SCRIPT>", "<Style>", "</style>", "<BR/",
      "</p",  "</h6", "</h7",   "</link>",  "</div>",    "<title ", "</Title>", "&amp;",
      "lt;",  "&gt;", "&nbsp;", "&quot;",   "&#39;",     " ",       "\t",       "\n",
      "\n\n", "가",   "\u3000", "\xEA\xB0", "\xFF",      {"\0", 1}};
  const Regex title("(?is)<title[^>]*>(.*?)</title>");
  std::mt19937 random(3);
  for (int round = 0; round < 20'000; ++round) {
    std::string bytes;
    for (size_t left = random() % 24; left > 0; --left) bytes += PIECES[random() % std::size(PIECES)];
    const std::string page = text::lossy(bytes);
    ASSERT_EQ(graph::html_to_text(bytes), text_by_patterns(page)) << page;
    const auto match = title.find(page);
    ASSERT_EQ(graph::html_title(bytes), match ? text::trim(match->groups[1]) : "(제목 없음)") << page;
  }
}

// A scanner that searched on from every beginning would need hours for these.
TEST(MarkupText, GetsThroughMegabytesOfUnclosedTags) {
  for (const char* tag : {"<", "<br", "<script>", "<style>", "<title>"}) {
    const std::string page = repeated(tag, 500'000) + "끝";
    // The last word has to survive: an opening tag that is never closed must not swallow the rest
    // of the page.
    EXPECT_TRUE(graph::html_to_text(page).ends_with("끝")) << tag;
    EXPECT_EQ(graph::html_title(page), "(제목 없음)");
  }
}

// Paths under /n/ give each page a title of its own, while those under /notice/ share one title
// and differ in their text. The tests for overlapping imports and for equal titles rest on that.
PeerAnswer serve_site(const PeerRequest& request) {
  if (request.path == "/moved") return {.status = 302, .headers = {{"Location", "/page"}}};
  if (request.path == "/to-file") return {.status = 302, .headers = {{"Location", "file:///etc/passwd"}}};
  if (request.path == "/page")
    return {.body = "<TITLE> 규격 </TITLE><p>철판</p><script>x</script><p>\u00FF</p>"};
  if (request.path == "/empty") return {.body = "<p> </p>"};
  // 8 << 20 is 8,388,608 bytes, exactly 8 MiB, so the three bytes of the tag take the page over
  // the limit.
  if (request.path == "/huge") return {.body = "<p>" + std::string(8 << 20, 'x'), .chunk_bytes = 1 << 16};
  if (request.path == "/broken") return {.body = "<p>절반", .chunk_bytes = 4, .breaks_off = true};
  if (request.path.starts_with("/n/")) return {.body = "<title>" + request.path + "</title>"};
  if (request.path.starts_with("/notice/")) return {.body = "<title>공지 안내</title>" + request.path};
  return {.status = 404};
}

/// "견적 안내" and "똠방각하 단가표" in CP949, the second beyond what EUC-KR itself holds.
const std::string KOREAN_TITLE = "\xB0\xDF\xC0\xFB\x20\xBE\xC8\xB3\xBB";
// The first character is 8C 63. EUC-KR proper uses only bytes from A1 to FE for its two-byte
// characters, so a strict EUC-KR decoder would fail here.
const std::string KOREAN_TEXT = "\x8C\x63\xB9\xE6\xB0\xA2\xC7\xCF\x20\xB4\xDC\xB0\xA1\xC7\xA5";

// All the pages carry the same CP949 bytes and differ only in how they declare them, so a
// different outcome can come only from the choice of encoding.
PeerAnswer serve_korean_site(const PeerRequest& request) {
  const std::string page = "<title>" + KOREAN_TITLE + "</title><p>" + KOREAN_TEXT + "</p>";
  const std::map<std::string, PeerAnswer> pages = {
      {"/header", {.body = page, .content_type = "text/html; charset=EUC-KR"}},
      {"/meta", {.body = R"(<html><head><META Charset="euc-kr">)" + page, .content_type = "text/html"}},
      {"/equiv",
       {.body = R"(<meta http-equiv="Content-Type" content="text/html; charset=ks_c_5601-1987">)" + page,
        .content_type = "text/html"}},
      {"/neither", {.body = page, .content_type = "text/html"}},
      {"/lying", {.body = page, .content_type = "text/html; charset=utf-8"}},
      {"/unknown", {.body = page, .content_type = "text/html; charset=x-nowhere"}},
  };
  const auto found = pages.find(request.path);
  return found == pages.end() ? PeerAnswer{.status = 404} : found->second;
}

using KoreanPages = KnowledgeTest;

TEST_F(KoreanPages, ReadsAKoreanPageByItsHeaderElseItsMetaAndRefusesAnUnreadableOne) {
  HttpPeer site(serve_korean_site);
  Driver app;
  for (const char* path : {"/header", "/meta", "/equiv"}) {
    const Json added = app.ok("graph_add_url", {{"url", site.url(path)}});
    EXPECT_EQ(added["title"], "견적 안내") << path;
    EXPECT_THAT(read_collection("corpusChunks").back()["text"].get<std::string>(),
                EndsWith("견적 안내 똠방각하 단가표"));
  }
  const std::pair<const char*, std::string> refused[] = {
      {"/neither",
       "페이지의 문자 인코딩을 알 수 없어 가져오지 않았습니다. UTF-8이 아니고 charset 표시도 없습니다: "},
      {"/lying", "페이지의 글자를 utf-8 인코딩으로 읽을 수 없어 가져오지 않았습니다: "},
      {"/unknown", "페이지의 글자를 x-nowhere 인코딩으로 읽을 수 없어 가져오지 않았습니다: "},
  };
  for (const auto& [path, error] : refused)
    EXPECT_EQ(app.error("graph_add_url", {{"url", site.url(path)}}), error + site.url(path));
  // The three readable pages share a title but not an address, so each has its own folder, and the
  // refused ones left none behind.
  EXPECT_THAT(read_collection("corpusFolders"), SizeIs(3));
}

class WebImport : public KnowledgeTest {
 protected:
  HttpPeer site{serve_site};
};

TEST_F(WebImport, StoresThePagesTextUnderItsTitle) {
  Driver app;
  const std::string url = site.url("/moved");
  Json added = app.ok("graph_add_url", {{"url", url}, {"author", ""}});
  EXPECT_EQ(added["imported"]["label"], "🌐 URL: 규격");
  added.erase("imported");
  EXPECT_EQ(added, (Json{{"title", "규격"}, {"url", url}, {"bytes", 17}}));
  EXPECT_THAT(each(read_collection("corpusChunks"), "text"),
              ElementsAre("# 규격\n\n출처: " + url + "\n원저자: \n\n규격 철판\n \u00FF"));
  EXPECT_EQ(site.requests().back().header("user-agent"), "tallydesk-app/1.0");

  // Importing the same address again replaces its chunk, so one source remains.
  app.ok("graph_add_url", {{"url", url}});
  EXPECT_THAT(each(read_collection("corpusChunks"), "source"), ElementsAre(url));
}

// The first page of a title gets the plain folder name, and a later one from another address gets
// its address added, without the scheme. The second round of imports must find both folders again
// instead of making new ones.
TEST_F(WebImport, KeepsPagesOfOneTitleApartAndReplacesOnlyTheSameAddress) {
  Driver app;
  const std::string address = site.url("/notice/b").substr(std::string("http://").size());
  for (const char* path : {"/notice/a", "/notice/b", "/notice/a", "/notice/b"})
    app.ok("graph_add_url", {{"url", site.url(path)}});
  EXPECT_THAT(each(read_collection("corpusFolders"), "path"),
              ElementsAre("🌐 URL: 공지 안내", "🌐 URL: 공지 안내 (" + address + ")"));
  EXPECT_THAT(each(read_collection("corpusChunks"), "source"),
              ElementsAre(site.url("/notice/a"), site.url("/notice/b")));
}

// Blanks and Hangul go out as percent-encoded UTF-8, so 강 becomes %EA%B0%95, while the %21 already
// there is not encoded twice. The fragment is not sent, but the reported address keeps it.
TEST_F(WebImport, TakesAnAddressWithBlanksAndHangul) {
  const std::string url = site.url("/n/강 판%21?q=강 판&n=1#절 ");
  EXPECT_EQ(Driver().ok("graph_add_url", {{"url", url}})["url"], url);
  EXPECT_EQ(site.requests().back().target, "/n/%EA%B0%95%20%ED%8C%90%21?q=%EA%B0%95%20%ED%8C%90&n=1");
}

// The scheme check is case-sensitive, and it also covers redirect targets: /to-file starts from a
// permitted address and is still refused. /broken delivers some text before it breaks off, and
// that half page must not be stored.
TEST_F(WebImport, StoresNothingWhenItFails) {
  Driver app;
  const auto error_for = [&](const std::string& url) { return app.error("graph_add_url", {{"url", url}}); };
  EXPECT_EQ(error_for("file:///etc/passwd"), "http/https URL 만 허용됩니다.");
  EXPECT_EQ(error_for("HTTP://example.com"), "http/https URL 만 허용됩니다.");
  EXPECT_EQ(error_for(site.url("/gone")), "HTTP 404 Not Found : " + site.url("/gone"));
  EXPECT_EQ(error_for(site.url("/empty")), "본문 추출 실패");
  EXPECT_EQ(error_for(site.url("/huge")), "응답이 너무 커서 받지 않았습니다 (한도 8 MiB)");
  EXPECT_EQ(error_for(site.url("/broken")), "본문 추출 실패");
  EXPECT_EQ(error_for(site.url("/to-file")), "http/https URL 만 허용됩니다: file:///etc/passwd");
  EXPECT_THAT(error_for(DEAD_URL), HasSubstr("connect"));
  EXPECT_THAT(read_collection("corpusChunks"), IsEmpty());
}

// The site stands at a public address in the test's own network namespace, so that its redirects into
// 127.0.0.1 are real ones that reach a real local service.
TEST(WebImportRedirects, LeadFromAPublicSiteToNoLocalAddressInAnyWrittenForm) {
  if (const std::string why = enter_own_network(); !why.empty())
    GTEST_SKIP() << "no network namespace of the test's own can be made here (" << why << ")";
  opt_out_of_samples();
  const HttpPeer local(serve_site);
  const std::string port = local.url().substr(local.url().rfind(':') + 1);
  // Several entries are other spellings of the loopback address: 2130706433 is 127 * 2^24 + 1, and
  // 0x7f.1 is the short form with a hexadecimal first part. The bare 0 stands for the unspecified
  // address, which reaches the same machine on Linux. The last three are private or link-local.
  const std::vector<std::string> hosts = {"127.0.0.1", "127.1",     "2130706433",         "0x7f.1",
                                          "0",         "localhost", "[::ffff:127.0.0.1]", "[::1]",
                                          "10.0.0.1",  "[fe80::1]", "169.254.169.254"};
  const auto local_page = [&](size_t host) { return fmt::format("http://{}:{}/page", hosts.at(host), port); };
  // A numeric path picks the redirect target, so /3 leads to hosts[3]. The named paths must be
  // tested first because std::stoul throws on them. The handler refers to hosts and port, which
  // therefore have to outlive the site.
  const HttpPeer site(
      [&](const PeerRequest& request) -> PeerAnswer {
        if (request.path == "/page") return serve_site(request);
        if (request.path == "/elsewhere-on-the-site")
          return {.status = 301, .headers = {{"Location", "/page"}}};
        const std::string target = local_page(std::stoul(request.path.substr(1)));
        return {.status = 302, .headers = {{"Location", target}}};
      },
      PUBLIC_SITE_ADDRESS, 0);

  Driver app;
  for (size_t host = 0; host < hosts.size(); ++host) {
    // The address is named as the client normalised it: 127.1 becomes 127.0.0.1.
    EXPECT_THAT(
        app.error("graph_add_url", {{"url", site.url(fmt::format("/{}", host))}}),
        AllOf(StartsWith("외부 페이지가 이 컴퓨터나 내부망 주소로 넘기려 해서 가져오지 않았습니다: http://"),
              EndsWith(":" + port + "/page")))
        << local_page(host);
  }
  // An error alone would not prove enough: the local service must not even have been contacted.
  EXPECT_THAT(local.requests(), IsEmpty());
  EXPECT_THAT(read_collection("corpusChunks"), IsEmpty());

  // A redirect within the public site is followed, and the owner may name a page of this machine.
  EXPECT_EQ(app.ok("graph_add_url", {{"url", site.url("/elsewhere-on-the-site")}})["title"], "규격");
  EXPECT_EQ(app.ok("graph_add_url", {{"url", local.url("/moved")}})["title"], "규격");
  EXPECT_THAT(local.requests(), SizeIs(2));
}

/// A forward proxy on this machine: it fetches whatever absolute address it is asked for, local ones too,
/// as a proxy of the office would.
PeerAnswer forward(const PeerRequest& request) {
  // Redirects are handed back instead of followed here. Otherwise the proxy itself would fetch the
  // local target, and the client would never see the hop it has to judge.
  auto answer = http::send({.url = request.target, .follow_redirects = false});
  if (!answer) return {.status = 502, .body = answer.error().message};
  PeerAnswer forwarded = {
      .status = answer->status, .body = answer->body, .content_type = answer->content_type};
  if (!answer->redirect_url.empty()) forwarded.headers["Location"] = answer->redirect_url;
  return forwarded;
}

// Behind a proxy the client connects only to the proxy, so the address of its connection says
// nothing about the target. The redirect has to be judged by the host it names, including names
// below localhost.
TEST(WebImportRedirects, ThroughAProxyLeadToNoLocalAddressEither) {
  if (const std::string why = enter_own_network(); !why.empty())
    GTEST_SKIP() << "no network namespace of the test's own can be made here (" << why << ")";
  opt_out_of_samples();
  const HttpPeer local(serve_site);
  const HttpPeer proxy(forward);
  const std::string port = local.url().substr(local.url().rfind(':') + 1);
  const std::vector<std::string> hosts = {"127.0.0.1", "2130706433",      "localhost",      "[::1]",
                                          "10.0.0.1",  "169.254.169.254", "local.localhost"};
  const HttpPeer site(
      [&](const PeerRequest& request) -> PeerAnswer {
        if (request.path == "/page") return serve_site(request);
        if (request.path == "/elsewhere-on-the-site")
          return {.status = 301, .headers = {{"Location", "/page"}}};
        const std::string& host = hosts.at(std::stoul(request.path.substr(1)));
        return {.status = 302, .headers = {{"Location", fmt::format("http://{}:{}/page", host, port)}}};
      },
      PUBLIC_SITE_ADDRESS, 0);

  // The empty no_proxy makes sure that no exception for local addresses leads requests around the
  // proxy.
  Driver app(Driver::Options{.environment = {{"http_proxy", proxy.url()}, {"no_proxy", ""}}});
  for (size_t host = 0; host < hosts.size(); ++host) {
    EXPECT_THAT(
        app.error("graph_add_url", {{"url", site.url(fmt::format("/{}", host))}}),
        StartsWith("외부 페이지가 이 컴퓨터나 내부망 주소로 넘기려 해서 가져오지 않았습니다: http://"))
        << hosts[host];
  }
  EXPECT_THAT(local.requests(), IsEmpty());
  EXPECT_THAT(read_collection("corpusChunks"), IsEmpty());

  // Public hops go through the proxy, and the owner's own address of this machine stays allowed.
  EXPECT_EQ(app.ok("graph_add_url", {{"url", site.url("/elsewhere-on-the-site")}})["title"], "규격");
  EXPECT_EQ(app.ok("graph_add_url", {{"url", local.url("/moved")}})["title"], "규격");
  EXPECT_THAT(local.requests(), SizeIs(2));
  // The 7 refused imports cost one request each, for the first hop only. The two permitted imports
  // take two each, a redirect and its page, which makes 11.
  EXPECT_THAT(proxy.requests(), SizeIs(hosts.size() + 4));
}

// The credentials still reach the server in the authorization header, but neither the reported
// address nor the stored chunks and folders may contain them.
TEST_F(WebImport, KeepsNoPasswordOfTheAddress) {
  const std::string url = site.url("/page");
  const std::string with_password = "http://owner:s3cret@" + url.substr(std::string("http://").size());
  Driver app;
  EXPECT_EQ(app.ok("graph_add_url", {{"url", with_password}})["url"], url);
  EXPECT_EQ(site.requests().back().header("authorization"), "Basic b3duZXI6czNjcmV0");
  const Json chunks = read_collection("corpusChunks");
  EXPECT_THAT(json::compact(chunks), Not(HasSubstr("s3cret")));
  EXPECT_THAT(each(chunks, "source"), ElementsAre(url));
  EXPECT_THAT(json::compact(read_collection("corpusFolders")), Not(HasSubstr("s3cret")));
}

TEST_F(WebImport, LosesAndDoublesNothingWhenImportsOverlap) {
  Driver app;
  std::vector<std::int64_t> calls;
  // n / 2 names each of 12 addresses twice in a row. All 24 calls are sent before the first is
  // awaited, so imports of the same page can overlap.
  for (int n = 0; n < 24; ++n)
    calls.push_back(app.send("graph_add_url", {{"url", site.url(fmt::format("/n/{}", n / 2))}}));
  for (const std::int64_t call : calls) EXPECT_TRUE(app.await(call));
  EXPECT_THAT(read_collection("corpusFolders"), SizeIs(12));
  // Each page fits one chunk, so the chunks' folder paths must match the folders one to one. A
  // lost or doubled chunk would break the match.
  EXPECT_THAT(each(read_collection("corpusChunks"), "folderPath"),
              testing::UnorderedElementsAreArray(each(read_collection("corpusFolders"), "path")));
}

}  // namespace
}  // namespace test
