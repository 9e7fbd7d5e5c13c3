/*
 * Runs the HTTP client against small peers inside the test process and checks what it sends,
 * refuses and reports. Most tests call http::send directly and then read the requests that a peer
 * recorded; the first drives three commands through a separate driver process. The peers' handlers
 * decide from the request path whether to redirect, stall or break off, so one peer can play
 * several servers' behaviour.
 */
#include "platform/http.h"

#include <latch>

#include "support/chat_peer.h"
#include "support/descriptors.h"
#include "support/driver.h"
#include "support/http_peer.h"
#include "support/paths.h"
#include "support/testing.h"

namespace test {
namespace {

using Kind = http::Failure::Kind;

PeerAnswer redirect_to(const std::string& url) {
  return {.status = 307, .headers = {{"Location", url}}};
}

TEST(Http, AMachineWithoutDescriptorsIsToldAndNoNetworkBlamed) {
  // Skips where descriptors can't be used up, since the later calls would then succeed and the
  // test would fail for the wrong reason.
  if (const auto why_not = DescriptorsUsedUp::why_not()) GTEST_SKIP() << *why_not;
  const HttpPeer site([](const PeerRequest& request) {
    return PeerAnswer{.body = request.path == "/page" ? "<title>쪽</title>" : R"({"posts": []})"};
  });
  ChatPeer llm([](const ChatCall&) { return chat_text("pong"); });
  Json config = llm.config();
  config["community"]["boardApiUrl"] = site.url("/api/v1");
  write_config(config);
  Driver app;
  struct Call {
    std::string command;
    Json args;
  };
  const Call calls[] = {{"llm_test_call", {{"providerId", "velmont"}}},
                        {"community_fetch_announcements", Json::object()},
                        {"graph_add_url", {{"url", site.url("/page")}}}};
  // A command can fail in two ways: as a failed result, or as an answer that carries an "error"
  // text. Both come back as one string, and "(succeeded)" stands for neither.
  const auto error_of_call = [&](const Call& call) {
    const Result<Json> answer = app.await(app.send(call.command, call.args));
    if (!answer) return answer.error();
    return std::string(json::text_or(*answer, "error", "(succeeded)"));
  };
  // Shows that the three calls work while descriptors are to be had, so that the errors below can
  // only come from their lack. ASSERT stops the test here otherwise.
  for (const Call& call : calls) ASSERT_EQ(error_of_call(call), "(succeeded)") << call.command;

  for (const Call& call : calls) {
    // Acts on the driver's process, not on this one, whose peers still need descriptors to accept
    // connections.
    const DescriptorsUsedUp used_up(app.pid());
    const std::string error = error_of_call(call);
    EXPECT_THAT(error, HasSubstr("Too many open files (os error 24)")) << call.command;
    // An error that blames the network would send the user looking in the wrong place.
    EXPECT_THAT(error, Not(HasSubstr("네트워크"))) << call.command;
  }
}

TEST(Http, KeepsTheCredentialFromAnotherServer) {
  const HttpPeer other([](const PeerRequest&) { return PeerAnswer{.body = "there"}; });
  // The chain is /a to /b on the same server, by a relative Location, then /c on the other one.
  // The handler refers to the other peer, which therefore has to be declared first.
  const HttpPeer first(
      [&](const PeerRequest& request) { return redirect_to(request.path == "/a" ? "/b" : other.url("/c")); });

  const auto response = http::send({.url = first.url("/a"), .headers = {{"Authorization", "Bearer x"}}});
  EXPECT_EQ(response.value().body, "there");
  // Request 0 is /a and request 1 is /b: a redirect within the server keeps the credential.
  EXPECT_EQ(first.requests().at(1).header("authorization"), "Bearer x");
  EXPECT_EQ(other.requests().at(0).header("authorization"), "");
}

TEST(Http, NeverLeavesTheWeb) {
  write_file("secret.txt", "secret");
  const std::string secret = file_url(home() / "secret.txt");
  const HttpPeer peer([&](const PeerRequest&) { return redirect_to(secret); });
  // A file URL has to fail both when asked for directly and when a web server redirects to it;
  // checking the first URL alone would miss the second case.
  EXPECT_FALSE(http::send({.url = secret}));
  EXPECT_FALSE(http::send({.url = peer.url()}));
}

TEST(Http, CountsOnlyTheInternetAsPublic) {
  for (const char* address : {"93.184.216.34", "203.0.113.7", "1.1.1.1", "100.63.255.255", "172.32.0.1",
                              "2606:2800:220:1::", "::ffff:8.8.8.8", "64:ff9b::808:808"})
    EXPECT_TRUE(http::is_public_address(address)) << address;
  // An IPv6 form is judged by the IPv4 address it carries: 64:ff9b::7f00:1 holds 127.0.0.1. Host
  // names and the empty text are not addresses and so do not count as public.
  for (const char* address : {"127.0.0.1",
                              "127.255.0.9",
                              "0.0.0.0",
                              "0.1.2.3",
                              "10.1.1.1",
                              "100.64.0.1",
                              "169.254.169.254",
                              "172.16.0.1",
                              "172.31.255.255",
                              "192.168.0.1",
                              "224.0.0.1",
                              "255.255.255.255",
                              "::",
                              "::1",
                              "::ffff:127.0.0.1",
                              "::127.0.0.1",
                              "64:ff9b::7f00:1",
                              "fe80::1",
                              "fd00::1",
                              "fc12::1",
                              "ff02::1",
                              "localhost",
                              "",
                              "example.com"})
    EXPECT_FALSE(http::is_public_address(address)) << address;
  EXPECT_EQ(http::without_credentials("https://owner:pw@shop.example:8443/a?b#c"),
            "https://shop.example:8443/a?b#c");
  EXPECT_EQ(http::without_credentials("https://shop.example/"), "https://shop.example/");
}

TEST(Http, RefusesAHeaderValueThatWouldAddAHeader) {
  const HttpPeer peer([](const PeerRequest&) { return PeerAnswer(); });
  // The line break would end the Authorization value and begin a Host header. The send must fail
  // before any request reaches the peer.
  EXPECT_FALSE(http::send({.url = peer.url(), .headers = {{"Authorization", "x\r\nHost: elsewhere"}}}));
  EXPECT_THAT(peer.requests(), IsEmpty());
}

TEST(Http, TellsItsFailuresApart) {
  // Holds the /silent handler until the client has given up. Declared before the peer, so that it
  // outlives the handler that waits on it.
  std::latch released(1);
  const HttpPeer peer([&](const PeerRequest& request) {
    if (request.path == "/silent") released.wait();
    return PeerAnswer{.body = "0123456789", .breaks_off = request.path == "/broken"};
  });
  EXPECT_EQ(http::send({.url = DEAD_URL}).error().kind, Kind::Connect);
  const http::Failure slow =
      http::send({.url = peer.url("/silent"), .timeout = std::chrono::milliseconds(50)}).error();
  EXPECT_EQ(slow.kind, Kind::Timeout);
  // The 50 ms limit is told in seconds, as 0.05.
  EXPECT_EQ(slow.message, "응답이 0.05초 안에 끝나지 않았습니다");
  // Without this the handler would go on waiting after the test has what it needs.
  released.count_down();
  // The status line had arrived before the body broke off, so the failure still carries 200.
  EXPECT_EQ(http::send({.url = peer.url("/broken")}).error().status, 200);
  // The body has ten bytes, one more than allowed.
  EXPECT_EQ(http::send({.url = peer.url(), .max_body_bytes = 9}).error().message, "The answer is too large");
}

}  // namespace
}  // namespace test
