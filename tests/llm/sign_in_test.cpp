// The sign-in through the browser, whose part the test plays, and the renewal of its tokens.
#include <latch>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "base/descriptor.h"
#include "llm/calls.h"
#include "platform/http.h"
#include "support/account_peers.h"
#include "support/descriptors.h"
#include "support/testing.h"

namespace test {
namespace {

constexpr const char* LOGIN = "llm_chatgpt_oauth_direct_login";
constexpr const char* CANCELLED = "로그인이 취소되었습니다.";
const std::string LISTENER = "http://127.0.0.1:1455";

/// The page at which a browser ends up, with status 0 when nothing answers.
http::Response page_at(const std::string& url) {
  return http::send({.url = url, .timeout = std::chrono::minutes(1)}).value_or(http::Response());
}

int visit(const std::string& url) {
  return page_at(url).status;
}

std::string state_in(const std::string& authorize_url) {
  const size_t start = authorize_url.find("state=");
  return authorize_url.substr(start, authorize_url.find('&', start) - start);
}

/// Another program, listening on the sign-in's port at one loopback address.
class ForeignListener {
 public:
  explicit ForeignListener(const std::string& address) {
    sockaddr_storage storage{};
    auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
    const bool is_v6 = address.contains(':');
    if (is_v6) {
      *v6 = {.sin6_family = AF_INET6, .sin6_port = htons(1455)};
      ::inet_pton(AF_INET6, address.c_str(), &v6->sin6_addr);
    } else {
      *v4 = {.sin_family = AF_INET, .sin_port = htons(1455)};
      ::inet_pton(AF_INET, address.c_str(), &v4->sin_addr);
    }
    socket_ = Descriptor(::socket(storage.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0));
    // As any server would, or the last test's closed connections would keep it off the port.
    const int on = 1;
    ::setsockopt(socket_.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    const socklen_t length = is_v6 ? sizeof *v6 : sizeof *v4;
    listening_ = socket_ && ::bind(socket_.get(), reinterpret_cast<sockaddr*>(&storage), length) == 0 &&
                 ::listen(socket_.get(), 8) == 0;
  }

  /// False where the system has no such address.
  bool listening() const { return listening_; }

 private:
  Descriptor socket_;
  bool listening_ = false;
};

class SignIn : public testing::Test {
 protected:
  explicit SignIn(int token_lifetime = 3600) : server(token_lifetime) {}

  Driver::Options options() const {
    Json settings = server.settings();
    settings["accountUrl"] = backend.url();
    return {.settings = settings};
  }

  Json sign_in() {
    const auto login = app.send(LOGIN);
    EXPECT_EQ(visit(app.await_opened()), 200);
    return app.await(login).value();
  }

  SignInPortLock port;
  OAuthPeer server;
  AccountPeer backend;
  Driver app{options()};
};

TEST_F(SignIn, RefusesAForeignCallbackAndGoesOnToStoreTheAccount) {
  const auto login = app.send(LOGIN);
  const std::string page = app.await_opened();
  EXPECT_EQ(visit(LISTENER + "/auth/callback?code=planted&state=wrong"), 400);
  EXPECT_EQ(visit(LISTENER + "/auth/callback?error=access_denied"), 400);
  EXPECT_EQ(visit("http://127.0.0.2:1455/__cancel"), 0);
  EXPECT_EQ(visit(page), 200);

  Json answer = app.await(login).value();
  EXPECT_EQ(answer["info"]["email"], "owner@shop.example") << answer;
  EXPECT_EQ(answer["info"]["chatgpt_plan_type"], "plus");
  EXPECT_THAT(json::compact(answer), Not(HasSubstr("access-1")));
  EXPECT_EQ(visit(LISTENER), 0);

  app.finish();
  Driver restarted(options());
  EXPECT_EQ(error_in(ping(restarted, "openai")), NO_ERROR);
  EXPECT_THAT(server.token_requests(), SizeIs(1));
}

TEST_F(SignIn, AnswersTheBrowserOnBothLoopbackAddresses) {
  if (!ForeignListener("::1").listening()) GTEST_SKIP() << "this system has no IPv6 loopback address";
  const auto login = app.send(LOGIN);
  const std::string page = app.await_opened();
  EXPECT_EQ(visit("http://[::1]:1455/auth/callback?code=planted&state=wrong"), 400);
  visit(fmt::format("http://[::1]:1455/auth/callback?error=access_denied&{}", state_in(page)));
  EXPECT_THAT(error_in(app.await(login).value()), HasSubstr("access_denied"));
}

TEST_F(SignIn, FailsAtOnceWhenAnotherProgramHoldsThePort) {
  std::vector<std::string> tried;
  for (const std::string address : {"127.0.0.1", "::1"}) {
    const ForeignListener other(address);
    if (!other.listening()) continue;
    tried.push_back(address);
    EXPECT_THAT(error_in(app.ok(LOGIN)), AllOf(HasSubstr("1455"), HasSubstr("사용 중"))) << address;
    EXPECT_THAT(app.opened(), IsEmpty()) << address;
  }
  EXPECT_THAT(tried, testing::Contains("127.0.0.1"));
  // A refused start leaves neither address taken.
  EXPECT_EQ(error_in(sign_in()), NO_ERROR);
  if (tried.size() == 1) GTEST_SKIP() << "this system has no IPv6 loopback address: only 127.0.0.1 was tried";
}

TEST_F(SignIn, WithoutDescriptorsBlamesNoOtherProgramForThePort) {
  if (const auto why_not = DescriptorsUsedUp::why_not()) GTEST_SKIP() << *why_not;
  app.ok("llm_status");
  {
    const DescriptorsUsedUp used_up(app.pid());
    const std::string error = error_in(app.ok(LOGIN));
    EXPECT_THAT(error, HasSubstr("Too many open files (os error 24)"));
    EXPECT_THAT(error, Not(HasSubstr("사용 중")));
    EXPECT_THAT(app.opened(), IsEmpty());
  }
  EXPECT_EQ(error_in(sign_in()), NO_ERROR);
}

TEST_F(SignIn, ReportsADenialAndARefusedCodeHereAndInTheBrowser) {
  for (const auto& [query, error] : std::map<std::string, std::string>{
           {"error=access_denied", "access_denied"},
           {"code=", "인증 코드가 없습니다"},
           {"code=made-up", "Invalid code"},
       }) {
    const auto login = app.send(LOGIN);
    const http::Response page =
        page_at(fmt::format("{}/auth/callback?{}&{}", LISTENER, query, state_in(app.await_opened())));
    EXPECT_THAT(error_in(app.await(login).value()), HasSubstr(error));
    EXPECT_EQ(page.status, 400);
    EXPECT_THAT(page.body, HasSubstr("로그인하지 못했습니다: "));
    EXPECT_THAT(page.body, HasSubstr(error));
    EXPECT_THAT(page.body, Not(HasSubstr("승인")));
  }
  EXPECT_EQ(app.ok("llm_oauth_user_info"), nullptr);
  const auto login = app.send(LOGIN);
  EXPECT_THAT(page_at(app.await_opened()).body, HasSubstr("로그인 승인을 받았습니다."));
  EXPECT_TRUE(app.await(login));
}

TEST_F(SignIn, EndsWhenCancelledOrStartedAnew) {
  EXPECT_EQ(app.ok("llm_chatgpt_oauth_cancel"), true);
  const auto cancelled = app.send(LOGIN);
  const std::string first_page = app.await_opened();
  EXPECT_EQ(app.ok("llm_chatgpt_oauth_cancel"), true);

  const auto superseded = app.send(LOGIN);
  EXPECT_NE(state_in(app.await_opened()), state_in(first_page));
  EXPECT_EQ(error_in(sign_in()), NO_ERROR);
  EXPECT_EQ(error_in(app.await(cancelled).value()), CANCELLED);
  EXPECT_EQ(error_in(app.await(superseded).value()), CANCELLED);
}

TEST_F(SignIn, NeverSharesThePortWithAnotherCopyButCanStopIt) {
  // Another user's copy, say: a second one on the same data would not start at all.
  Driver::Options elsewhere = options();
  elsewhere.environment["XDG_DATA_HOME"] = home() / "another user";
  Driver other(elsewhere);
  const auto waiting = other.send(LOGIN);
  other.await_opened();
  EXPECT_THAT(error_in(app.ok(LOGIN)), HasSubstr("1455"));
  EXPECT_THAT(app.opened(), IsEmpty());

  app.ok("llm_chatgpt_oauth_cancel");
  EXPECT_EQ(error_in(other.await(waiting).value()), CANCELLED);
}

TEST(SignInWithoutClientId, PointsToTheOtherWays) {
  Driver app({.settings = {{"oauthClientId", ""}}});
  EXPECT_THAT(error_in(app.ok(LOGIN)), testing::AllOf(HasSubstr("Codex"), HasSubstr("API 키")));
  EXPECT_THAT(app.opened(), IsEmpty());
}

class ExpiredTokens : public SignIn {
 protected:
  ExpiredTokens() : SignIn(0) { sign_in(); }

  std::int64_t start_ping() { return app.send("llm_test_call", {{"providerId", "openai"}}); }
};

TEST_F(ExpiredTokens, AreRenewedOnceForAllCallsTogether) {
  std::vector<std::int64_t> calls(8);
  for (auto& call : calls) call = start_ping();
  for (const auto call : calls) EXPECT_EQ(error_in(app.await(call).value()), NO_ERROR);
  for (const PeerRequest& request : backend.requests())
    EXPECT_EQ(request.header("authorization"), "Bearer access-2");
  EXPECT_THAT(server.token_requests(), ElementsAre(HasSubstr("code_verifier"), HasSubstr("refresh-1")));
  EXPECT_EQ(app.ok("llm_oauth_user_info")["email"], "owner@shop.example");
}

TEST_F(ExpiredTokens, ThatCannotBeRenewedAskForANewSignIn) {
  server.revoke();
  const std::string error = error_in(ping(app, "openai"));
  EXPECT_THAT(error, HasSubstr("다시 로그인"));
  EXPECT_THAT(error, HasSubstr("Invalid token [MASKED]"));
  EXPECT_THAT(backend.requests(), IsEmpty());
}

TEST_F(ExpiredTokens, DoNotComeBackAfterASignOutDuringTheirRenewal) {
  std::latch renewing(1);
  std::latch signed_out(1);
  server.before_token_request([&] {
    renewing.count_down();
    signed_out.wait();
  });
  const auto call = start_ping();
  renewing.wait();
  app.ok("llm_oauth_sign_out");
  signed_out.count_down();
  EXPECT_TRUE(app.await(call));
  EXPECT_EQ(app.ok("llm_oauth_user_info"), nullptr);
}

}  // namespace
}  // namespace test
