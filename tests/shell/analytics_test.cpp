/*
 * Checks against a local HTTP peer that usage events leave only when a key is set and consent is
 * stored, and what they contain. The reporter is initialised first, since the install id is read
 * from it.
 */
#include "shell/analytics.h"

#include "core/build_settings.h"
#include "core/error_reporter.h"
#include "support/http_peer.h"
#include "support/testing.h"

namespace test {
namespace {

TEST(Analytics, SendOnlyWithAKeyAndTheStoredConsent) {
  const HttpPeer service([](const PeerRequest&) { return PeerAnswer::of_json({{"status", 1}}); });
  ASSERT_TRUE(error_reporter::init());
  const std::string id = error_reporter::install_id().value();
  const auto report = [&](const std::string& key, bool consent) {
    build::replace_settings({.analyticsHost = service.url(), .analyticsKey = key});
    ASSERT_TRUE(error_reporter::set_consent(consent));
    // Success is expected even when nothing is sent: a missing key or consent is no error.
    EXPECT_TRUE(shell::analytics::identify(id, {{"version", "1.2.3"}}));
    EXPECT_TRUE(shell::analytics::capture("app_started", {{"lang", "ko"}}, false));
    EXPECT_TRUE(shell::analytics::capture("app_started", nullptr, true));
  };

  // Each run lacks one of the two conditions, so either alone must stop all three events.
  report("project", false);
  report("", true);
  EXPECT_THAT(service.requests(), IsEmpty());

  report("project", true);
  const auto requests = service.requests();
  ASSERT_THAT(requests, SizeIs(3));
  const auto sent = [&](size_t at) {
    Json body = requests[at].json();
    return Json::array(
        {requests[at].path, body["api_key"], body["event"], body["distinct_id"], body["properties"]});
  };
  EXPECT_EQ(sent(0),
            Json::array({"/capture/", "project", "$identify", id, {{"$set", {{"version", "1.2.3"}}}}}));
  EXPECT_EQ(sent(1), Json::array({"/capture/", "project", "app_started", id, {{"lang", "ko"}}}));
  // The last event was captured with the flag set, so the install id may appear nowhere in its
  // body.
  EXPECT_THAT(requests[2].body, Not(HasSubstr(id)));
}

}  // namespace
}  // namespace test
