#include <latch>

#include "fixture.h"
#include "support/own_network.h"

namespace test {
namespace {

// Names no category; the request then goes out with category=all.
const Json FIRST_PAGE = {{"page", 1}};
const std::string NO_ADDRESS = "게시판 서버가 설정되지 않았습니다.";

void store_key(Driver& app, const std::string& provider, const std::string& key) {
  app.ok("llm_set_key", {{"providerId", provider}, {"key", key}});
}

// Stores the credential up front, since the board's commands stop at a missing key before they
// send anything.
class Board : public CommunityTest {
 protected:
  Board() { store_key(app, "community", MakerService::CREDENTIAL); }
};

TEST_F(Board, IsWrittenAndRead) {
  // The blanks around the title are deliberate: they must survive the sending, the storing and the
  // listing.
  const Json post = {{"title", " 제목 "}, {"body", "첫 줄\n둘째 줄"}, {"category", "tips"}};
  const Json id = app.ok("community_create_post", post)["id"];
  // A raw string, so \n here is the two-character JSON escape. The keys arrive in alphabetical
  // order, without spaces.
  EXPECT_EQ(service.last_request().body, R"({"body":"첫 줄\n둘째 줄","category":"tips","title":" 제목 "})");
  EXPECT_EQ(service.last_request().header("content-type"), "application/json");

  app.ok("community_create_comment", {{"postId", id}, {"body", "댓글"}});
  EXPECT_EQ(app.ok("community_toggle_like", {{"postId", id}}), Json({{"liked", true}, {"likeCount", 1}}));
  EXPECT_EQ(service.last_request().body, "{}");

  const Json detail = app.ok("community_get_post", {{"id", id}});
  EXPECT_THAT(each(detail["comments"], "body"), ElementsAre("댓글"));
  EXPECT_THAT(each(app.ok("community_list_posts", FIRST_PAGE)["posts"], "title"), ElementsAre(" 제목 "));

  const PeerRequest listing = service.last_request();
  EXPECT_EQ(listing.target, "/api/v1/posts?page=1&pageSize=20&category=all");
  EXPECT_EQ(listing.header("user-agent"), "tallydesk-app/1.0");
  EXPECT_EQ(listing.header("accept"), "*/*");
  EXPECT_EQ(listing.header("content-type"), "");
}

TEST_F(Board, SendsNoCredentialForPublicInformation) {
  EXPECT_EQ(app.ok("community_fetch_announcements")["posts"][0]["title"], "점검 안내");
  EXPECT_EQ(app.ok("community_fetch_community_config")["developerEmail"], "dev@maker.example");
  // The fixture has stored a credential, so an empty header means that it was held back, not that
  // there was none.
  for (const PeerRequest& request : service.requests()) EXPECT_EQ(request.header("authorization"), "");
}

TEST_F(Board, KeepsIdsAndCategoriesInTheirPlace) {
  // Carries both id and postId, so that one object serves all three commands, whichever of the two
  // they read.
  const Json hostile = {{"id", "../../x?"}, {"postId", "../../x?"}, {"body", ""}};
  const Json dots = {{"id", ".."}, {"postId", "."}, {"body", ""}};
  for (const auto& [command, ending] : {std::pair{"community_get_post", ""},
                                        {"community_create_comment", "/comments"},
                                        {"community_toggle_like", "/like"}}) {
    // Which error comes back does not matter here; the request's target is checked below.
    app.error(command, hostile);
    // A lone "." or ".." has nothing to escape and would still act as a path step, so it is
    // refused before sending. That is why the last request below is still the one from the hostile
    // id.
    EXPECT_THAT(app.error(command, dots), StartsWith("사용할 수 없는 ID"));
    EXPECT_EQ(service.last_request().target, std::string("/api/v1/posts/..%2F..%2Fx%3F") + ending);
  }
  app.ok("community_list_posts", {{"page", 0}, {"category", "a&page=9#"}});
  // Escaped, the category cannot add a second page parameter or cut the query off at "#". Page 0
  // goes out unchanged.
  EXPECT_EQ(service.last_request().target, "/api/v1/posts?page=0&pageSize=20&category=a%26page%3D9%23");
}

TEST_F(Board, WordsEveryKindOfBadAnswer) {
  // Expected for a 204 and also for a body that breaks off: what had arrived of it is dropped, and
  // the parser sees nothing.
  const std::string empty_body = "JSON 파싱 실패: EOF while parsing a value at line 1 column 0";
  // Plain strings must match exactly. The 500 case shows that a quoted body is cut by characters,
  // not bytes: of 250 syllables 200 remain, which are 600 bytes in UTF-8. The broken 503 leaves
  // nothing after the colon, and a byte that is not UTF-8 becomes U+FFFD.
  const std::pair<PeerAnswer, testing::Matcher<std::string>> cases[] = {
      {{.status = 401, .body = "{}"}, HasSubstr("거부되었습니다")},
      {{.status = 204}, empty_body},
      {{.body = "{}", .breaks_off = true}, empty_body},
      {{.body = "<html>"}, "JSON 파싱 실패: expected value at line 1 column 1"},
      {{.body = repeated("[", 100'000)}, StartsWith("JSON 파싱 실패: recursion limit exceeded")},
      {{.status = 500, .body = repeated("가", 250)},
       "서버 오류 (500 Internal Server Error): " + repeated("가", 200)},
      {{.status = 503, .body = "busy", .breaks_off = true}, "서버 오류 (503 Service Unavailable): "},
      {{.status = 599, .body = "\xFF"}, "서버 오류 (599 <unknown status code>): \uFFFD"},
  };
  for (const auto& [answer, error] : cases) {
    service.will_answer(answer);
    EXPECT_THAT(app.error("community_list_posts", FIRST_PAGE), error);
  }
  // A successful answer is read leniently: the bad byte is replaced, and of two equal keys the
  // later value, 2, wins.
  service.will_answer({.body = "[\"\xFF\", {\"a\": 1, \"a\": 2}]"});
  EXPECT_EQ(app.ok("community_list_posts", FIRST_PAGE), Json::array({"\uFFFD", {{"a", 2}}}));
}

// A key of a form that no pattern knows: only its value gives it away.
TEST_F(Board, AServiceThatQuotesTheMemberKeyGetsItIntoNoErrorReportOrLog) {
  const std::string key = "cmk_live_Q9/x\"7w";
  store_key(app, "community", key);
  // The key holds a quotation mark, so JSON writes it as x\"7w instead of x"7w. The answer quotes
  // both forms, the second without its outer quotes, and masking one alone would leak the other.
  const std::string in_json = json::compact(Json(key));
  service.will_answer(
      {.status = 500, .body = "bad credential " + key + " " + in_json.substr(1, in_json.size() - 2)});

  const std::string error = app.error("community_list_posts", FIRST_PAGE);
  EXPECT_EQ(error, "서버 오류 (500 Internal Server Error): bad credential [MASKED] [MASKED]");
  // The page reports what it was shown, as it would with the key in it.
  app.ok("errors_capture", {{"payload", {{"message", "게시판: " + key}, {"context", {{"body", key}}}}}});
  const std::string logs =
      read_file(local_folder() / "errors.json") + json::compact(app.ok("runtime_log_list")) + app.trace();
  // Looks for the beginning of the key, so a key masked only in part fails too.
  EXPECT_THAT(logs, Not(HasSubstr("cmk_live_Q9")));
  // Shows that the report was really written; without it the check above would pass on empty logs.
  EXPECT_THAT(logs, HasSubstr("게시판: [MASKED]"));
}

TEST_F(Board, TakesNoAnswerLargerThanAnyRealOne) {
  const std::string too_large = "응답이 너무 커서 받지 않았습니다 (한도 4 MiB)";
  for (const char* command : {"community_list_posts", "community_fetch_announcements"}) {
    // 4,194,304 blanks and two brackets: two bytes over the limit.
    service.will_answer({.body = "[" + std::string(4 << 20, ' ') + "]", .chunk_bytes = 1 << 16});
    EXPECT_THAT(app.error(command, FIRST_PAGE), StartsWith(too_large)) << command;
  }
  // Two blanks fewer bring the body to exactly 4 MiB, which is still accepted.
  service.will_answer({.body = "[" + std::string((4 << 20) - 2, ' ') + "]"});
  EXPECT_EQ(app.ok("community_list_posts", FIRST_PAGE), Json::array());
}

TEST_F(Board, FollowsTenRedirectsAndTakesTheCredentialToNoOtherServer) {
  const MakerService other;
  // The redirect is followed, but the credential stays behind.
  service.will_answer({.status = 302, .headers = {{"Location", other.url("/v1/announcements")}}});
  app.ok("community_list_posts", FIRST_PAGE);
  EXPECT_EQ(other.last_request().header("authorization"), "");

  // The first request is sent on to /1, and the tenth redirect leads to /10. The answer there asks
  // for an eleventh, so the error names /10 and /11 is not requested.
  for (int hop = 1; hop <= 11; ++hop)
    service.will_answer({.status = 302, .headers = {{"Location", fmt::format("/{}", hop)}}});
  EXPECT_EQ(app.error("community_list_posts", FIRST_PAGE),
            "error following redirect for url (" + service.url("/10") + ")");
}

TEST_F(Board, SendsOnlyItsOwnWellFormedCredential) {
  // As a header value this would start a second header line, so the request fails while it is
  // being built.
  store_key(app, "community", "key\r\nX-Injected: 1");
  EXPECT_EQ(app.error("community_list_posts", FIRST_PAGE), "builder error");

  // An empty key counts as none, and the keys of other providers do not stand in for it.
  store_key(app, "community", "");
  for (const char* provider : {"openai", "openrouter", "velmont"}) store_key(app, provider, "secret");
  EXPECT_THAT(app.error("community_list_posts", FIRST_PAGE), HasSubstr("인증 키가 없습니다"));
  EXPECT_THAT(service.requests(), IsEmpty());
}

TEST(BoardCredential, IsStoredWhereUsersMayKeepNoLlmKey) {
  opt_out_of_samples();
  MakerService service;
  // Forbids users their own LLM keys; the community key goes through the same command and must be
  // exempt.
  write_config(
      {{"community", {{"boardApiUrl", service.url("/api/v1")}}}, {"llm", {{"allowUserKey", false}}}});
  Driver app;

  store_key(app, "community", MakerService::CREDENTIAL);
  app.ok("community_list_posts", FIRST_PAGE);
  EXPECT_EQ(service.last_request().header("authorization"),
            std::string("Bearer ") + MakerService::CREDENTIAL);
  EXPECT_THAT(app.error("llm_set_key", {{"providerId", "openai"}, {"key", "sk-own"}}), HasSubstr("비활성화"));
}

TEST(BoardAddress, WhenEmptyGivesTheSamplePage) {
  configure_board_address("");
  Driver app;
  // No key is stored yet, and page and category make no difference: the samples come back whole,
  // marked as such.
  const Json page = app.ok("community_list_posts", {{"page", 7}, {"category", "tips"}});
  EXPECT_THAT(each(page["posts"], "id"), ElementsAre("mock-1", "mock-2", "mock-3"));
  EXPECT_EQ(page["isMock"], true);

  // The key is checked before the address, so the missing address shows only once a key is there.
  EXPECT_THAT(app.error("community_get_post", {{"id", "mock-1"}}), HasSubstr("인증 키가 없습니다"));
  store_key(app, "community", "key");
  EXPECT_EQ(app.error("community_get_post", {{"id", "mock-1"}}), NO_ADDRESS);
}

TEST(BoardAddress, IsNoneUnlessConfiguredSoNoLocalProgramGetsTheKey) {
  // In a network of its own the port is the test's alone, whatever else on this machine sends there; where
  // none can be made, the machine's own loopback serves.
  enter_own_network();
  // Optional because the constructor throws when the port is taken, and the peer must outlive the
  // try block.
  std::optional<HttpPeer> squatter;
  try {
    squatter.emplace([](const PeerRequest&) { return PeerAnswer::of_json(Json::array()); }, "127.0.0.1",
                     8787);
  } catch (const std::runtime_error&) {
    GTEST_SKIP() << "port 8787 is taken on this machine, so no squatter can hold it for the test";
  }
  opt_out_of_samples();
  write_config({{"branding", {{"appName", "말랑AI"}}}});
  Driver app;
  // Gives a stray request something to carry.
  store_key(app, "community", "member-key");

  const Json community = app.ok("app_config")["community"];
  EXPECT_EQ(community["hasBoard"], false);
  EXPECT_EQ(community["boardApiUrl"], "");
  EXPECT_EQ(app.ok("community_list_posts", FIRST_PAGE)["isMock"], true);
  EXPECT_EQ(app.error("community_create_post", {{"title", "제목"}, {"body", "본문"}, {"category", "tips"}}),
            NO_ADDRESS);
  for (const std::string command :
       {"community_fetch_announcements", "community_fetch_community_config", "knowledge_packs_list"})
    EXPECT_THAT(app.error(command), Not(IsEmpty())) << command;
  // Checked last, so it covers every command above.
  EXPECT_THAT(squatter->requests(), IsEmpty());
}

TEST(BoardAddress, OfBlanksGivesNoSamplePage) {
  // Blanks are not the empty address: no samples, but no usable server either.
  configure_board_address("  ");
  Driver app;
  EXPECT_THAT(app.error("community_list_posts", FIRST_PAGE), HasSubstr("인증 키가 없습니다"));
  store_key(app, "community", "key");
  EXPECT_EQ(app.error("community_list_posts", FIRST_PAGE), NO_ADDRESS);
}

TEST(BoardAddress, WhenUnusableFailsEveryRequest) {
  const std::pair<std::string, std::string> cases[] = {
      {" \u3000", NO_ADDRESS},
      {"///", "builder error"},
      {"127.0.0.1/api/v1", "builder error"},
      {"file:///etc", "builder error for url (file:///etc/v1/announcements)"},
      {DEAD_URL + "/api/v1/", "error sending request for url (" + DEAD_URL + "/v1/announcements)"},
  };
  for (const auto& [address, error] : cases) {
    configure_board_address(address);
    EXPECT_EQ(Driver().error("community_fetch_announcements"), error);
  }
}

TEST(BoardAddress, LosesItsVersionForPublicRequests) {
  MakerService service;
  // Trailing slashes and version endings go, even repeated ones: /x/v1/v1 leaves /x. A lone /api
  // stays, as it goes only together with /v1.
  for (const auto& [ending, kept] :
       {std::pair{"/api/v1/api/v1//", ""}, {"/x/v1/v1", "/x"}, {"/api", "/api"}}) {
    configure_board_address(service.url(ending));
    service.will_answer({.body = "null"});
    Driver().ok("community_fetch_announcements");
    EXPECT_EQ(service.last_request().target, std::string(kept) + "/v1/announcements");
  }
}

// The three waits run side by side, so the test takes as long as the longest of them.
TEST(SlowServices, AreNamedWithHowLongTheyWereWaitedFor) {
  std::latch released(1);
  const HttpPeer silent([&](const PeerRequest&) {
    released.wait();
    return PeerAnswer();
  });
  configure_board_address(silent.url("/api/v1"));
  Driver app;
  store_key(app, "community", MakerService::CREDENTIAL);
  // All three are sent before the first await, so the limits of 15, 20 and 25 seconds overlap to
  // about 25 rather than add up to 60.
  const std::int64_t board = app.send("community_list_posts", FIRST_PAGE);
  const std::int64_t pack = app.send("knowledge_packs_download", {{"packId", "steel"}});
  const std::int64_t page = app.send("graph_add_url", {{"url", silent.url("/page")}});
  const auto error_of = [&](std::int64_t call) { return app.await(call).error(); };
  EXPECT_EQ(error_of(board), "커뮤니티 서비스의 응답이 15초 안에 끝나지 않았습니다 (" +
                                 silent.url("/api/v1/posts?page=1&pageSize=20&category=all") + ")");
  EXPECT_EQ(error_of(pack), "커뮤니티 서비스의 응답이 20초 안에 끝나지 않았습니다 (" +
                                silent.url("/v1/knowledge-packs/steel") + ")");
  EXPECT_EQ(error_of(page), "웹 페이지의 응답이 25초 안에 끝나지 않았습니다: " + silent.url("/page"));
  // The app has given up by now, but the peer's handlers still block on the latch, and nothing
  // else lets them return.
  released.count_down();
}

}  // namespace
}  // namespace test
