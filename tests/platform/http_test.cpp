#include "platform/http.h"

#include <latch>

#include "support/http_peer.h"
#include "support/paths.h"
#include "support/testing.h"

namespace test {
namespace {

using Kind = http::Failure::Kind;

PeerAnswer redirect_to(const std::string& url) {
  return {.status = 307, .headers = {{"Location", url}}};
}

TEST(Http, KeepsTheCredentialFromAnotherServer) {
  const HttpPeer other([](const PeerRequest&) { return PeerAnswer{.body = "there"}; });
  const HttpPeer first(
      [&](const PeerRequest& request) { return redirect_to(request.path == "/a" ? "/b" : other.url("/c")); });

  const auto response = http::send({.url = first.url("/a"), .headers = {{"Authorization", "Bearer x"}}});
  EXPECT_EQ(response.value().body, "there");
  EXPECT_EQ(first.requests().at(1).header("authorization"), "Bearer x");
  EXPECT_EQ(other.requests().at(0).header("authorization"), "");
}

TEST(Http, NeverLeavesTheWeb) {
  write_file("secret.txt", "secret");
  const std::string secret = file_url(home() / "secret.txt");
  const HttpPeer peer([&](const PeerRequest&) { return redirect_to(secret); });
  EXPECT_FALSE(http::send({.url = secret}));
  EXPECT_FALSE(http::send({.url = peer.url()}));
}

TEST(Http, RefusesAHeaderValueThatWouldAddAHeader) {
  const HttpPeer peer([](const PeerRequest&) { return PeerAnswer(); });
  EXPECT_FALSE(http::send({.url = peer.url(), .headers = {{"Authorization", "x\r\nHost: elsewhere"}}}));
  EXPECT_THAT(peer.requests(), IsEmpty());
}

TEST(Http, TellsItsFailuresApart) {
  std::latch released(1);
  const HttpPeer peer([&](const PeerRequest& request) {
    if (request.path == "/silent") released.wait();
    return PeerAnswer{.body = "0123456789", .breaks_off = request.path == "/broken"};
  });
  EXPECT_EQ(http::send({.url = DEAD_URL}).error().kind, Kind::Connect);
  EXPECT_EQ(http::send({.url = peer.url("/silent"), .timeout = std::chrono::milliseconds(50)}).error().kind,
            Kind::Timeout);
  released.count_down();
  EXPECT_EQ(http::send({.url = peer.url("/broken")}).error().status, 200);
  EXPECT_EQ(http::send({.url = peer.url(), .max_body_bytes = 9}).error().message, "The answer is too large");
}

}  // namespace
}  // namespace test
