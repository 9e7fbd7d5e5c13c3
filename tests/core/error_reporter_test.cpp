/*
 * Checks what the program keeps of reported errors, and the install id and analytics consent that
 * share `errors.json` with them. The tests send commands through a Driver, then read the answers
 * or the file itself. Several start from a file written beforehand or kill the process, because
 * what matters is what the next process finds on disk.
 */
#include "support/driver.h"
#include "support/testing.h"

namespace test {
namespace {

fs::path errors_file() {
  return local_folder() / "errors.json";
}

// Reports the payload and returns it as stored. The list starts with the newest report, so a limit
// of 1 fetches the one just sent.
Json captured(Driver& app, const Json& payload) {
  EXPECT_EQ(app.ok("errors_capture", {{"payload", payload}}), true);
  return app.ok("errors_list", {{"limit", 1}}).at(0);
}

TEST(ErrorReports, HoldNoSecretAtAnyDepth) {
  // Both samples contain "SECRET", so a single search of the file and the trace at the end finds
  // any leak.
  const std::string key = "sk-or-v1-SECRET0123456789";
  const std::string token = "eyJSECRETaaaaaaaaaaaaaaaaaa.bbbbbbbbbb.cccccccccc";
  Driver app;
  // Masking works in two ways here: by a member's name, which hides even the number 123, and by
  // the form of a text, which catches the bare token inside the list.
  Json event = captured(
      app, {{"name", key},
            {"message", "sent BEARER  SECRET.0123456789012345 twice"},
            {"stack", "at " + token},
            {"context", {{"apiKey", 123}, {"line", 7}, {"calls", {{{"Authorization", "SECRET"}}, token}}}}});

  EXPECT_EQ(event["message"], "sent [MASKED] twice");
  EXPECT_EQ(
      event["context"],
      Json::parse(
          R"({"apiKey": "[MASKED]", "line": 7, "calls": [{"Authorization": "[MASKED]"}, "[MASKED]"]})"));
  EXPECT_THAT(read_file(errors_file()) + app.trace(), Not(HasSubstr("SECRET")));
}

TEST(ErrorReports, MaskEveryMemberWhoseNameHoldsASecretsWord) {
  // `max_tokens` must survive although its name contains "token".
  Json context = {{"max_tokens", 1500}, {"line", 7}, {"keep", "plain"}};
  Json shown = context;
  for (const char* name : {"clientsecret", "accesstoken", "refreshtoken", "authtoken", "privatekey",
                           "secretkey", "mypassword", "apikey2", "AUTHOR", "X-Api-KEY", "pass"}) {
    // The value looks like no key or token, so the name alone must cause the masking. Matching
    // inside words costs `AUTHOR` its value too.
    context[name] = std::string("plain-") + name;
    shown[name] = "[MASKED]";
  }
  context["privatekey_bits"] = 2048;
  shown["privatekey_bits"] = "[MASKED]";
  Driver app;
  EXPECT_EQ(captured(app, {{"context", context}})["context"], shown);
}

TEST(ErrorReports, AreCutByCharactersAndFilledWithDefaults) {
  Driver app;
  // Each "견" takes three bytes in UTF-8, so a limit counted in bytes would keep 666 of them and
  // not 2000. The stack keeps 1500 × 4 = 6000 characters.
  Json event = captured(app, {{"message", repeated("견", 300'000)},
                              {"stack", repeated("eyJ-", 75'000)},
                              {"context", {{"note", repeated("적", 600)}}}});
  EXPECT_EQ(event["message"], repeated("견", 2000));
  EXPECT_EQ(event["stack"], repeated("eyJ-", 1500));
  EXPECT_EQ(event["context"]["note"], repeated("적", 500));

  // A payload that is no object is still accepted and gets the default members.
  event = captured(app, 42);
  EXPECT_EQ(event["name"], "RendererError");
  EXPECT_EQ(event["stack"], "");
  EXPECT_EQ(event["context"], nullptr);
  EXPECT_EQ(event["installId"], app.ok("analytics_install_id"));
}

TEST(ErrorReports, KeepTheLast500AndListTheNewestFirst) {
  Json events = Json::array();
  // The file holds the oldest report first. Number 501 pushes out "1", so the list, newest first,
  // ends with "2".
  for (int number = 1; number <= 500; ++number) events.push_back({{"message", std::to_string(number)}});
  write_file(errors_file(), json::compact(Json{{"events", events}}));

  Driver app;
  EXPECT_EQ(captured(app, {{"message", "501"}})["message"], "501");
  const Json all = app.ok("errors_list", {{"limit", 1000}});
  ASSERT_EQ(all.size(), 500);
  EXPECT_EQ(all.back().at("message"), "2");
  // A null limit means 50.
  EXPECT_EQ(app.ok("errors_list", {{"limit", nullptr}}).size(), 50);
}

TEST(ErrorReports, IdentityAndConsentOutliveClearingAndRestarts) {
  // The unreadable file is replaced as soon as an id is needed. Consent is absent from the new
  // file and reads as false until it is set.
  write_file(errors_file(), "[damaged");
  Driver first;
  const Json id = first.ok("analytics_install_id");
  EXPECT_EQ(read_file(errors_file()),
            fmt::format(R"({{"events":[],"installId":{},"lastSent":0}})", json::compact(id)));
  EXPECT_EQ(first.ok("analytics_consent_get"), false);
  first.ok("analytics_consent_set", {{"value", true}});
  first.ok("errors_clear");
  // Killed rather than finished, so the second process can know only what had already reached the
  // disk.
  first.kill();

  Driver second;
  EXPECT_EQ(second.ok("analytics_install_id"), id);
  EXPECT_EQ(second.ok("analytics_consent_get"), true);
}

TEST(ErrorReports, AKilledProcessKeepsTheIdentityAndTheConsent) {
  Driver first;
  const Json id = first.ok("analytics_install_id");
  first.ok("analytics_consent_set", {{"value", true}});
  first.kill();

  // Each report makes the file some 8 KB longer, so that the kill most likely comes in the middle of a write.
  const Json report = {{"payload", {{"message", repeated("m", 2000)}, {"stack", repeated("s", 6000)}}}};
  // All 30 reports are sent without waiting, and the kill follows the answer to number `round`, so
  // it lands at a different point each time. Six rounds send at most 180 reports, well under the
  // 500 kept, so none is dropped to shorten the file.
  for (int round = 0; round < 6; ++round) {
    Driver app;
    std::vector<std::int64_t> calls;
    for (int queued = 0; queued < 30; ++queued) calls.push_back(app.send("errors_capture", report));
    ASSERT_TRUE(app.await(calls[round]));
    app.kill();
    // A half-written file would fail here, either in parsing or by lacking the id.
    const Json stored = read_json(errors_file());
    EXPECT_EQ(stored["installId"], id);
    EXPECT_EQ(stored["analyticsConsent"], true);
  }
}

TEST(ErrorReports, AConsentChangeThatCannotBeStoredFailsTowardsSilence) {
  Driver app;
  app.ok("analytics_consent_set", {{"value", true}});
  const BlockedWrites blocked(errors_file());
  // Withdrawing consent takes effect although it cannot be stored, and granting it does not, so
  // both failures end in false.
  for (const bool value : {false, true}) {
    EXPECT_THAT(app.error("analytics_consent_set", {{"value", value}}), HasSubstr("os error"));
    EXPECT_EQ(app.ok("analytics_consent_get"), false);
  }
  EXPECT_EQ(app.ok("errors_clear"), true);
}

}  // namespace
}  // namespace test
