/*
 * Drives the application through its commands, as its front end would, and checks answers, log,
 * trace and what reached the desktop. Each test starts its own Driver, whose settings and
 * environment decide how the application sets itself up.
 */
#include "support/driver.h"
#include "support/testing.h"

namespace test {
namespace {

TEST(Setup, BeginsTheLogWithItsBannerAndTracesByTheFilter) {
  Driver app({.settings = {{"isDev", true}, {"oauthClientId", "app_test"}}});
  EXPECT_EQ(app.ok("app_info")["isDev"], true);
  EXPECT_EQ(app.ok("app_info")["chatgptSignIn"], true);
  EXPECT_THAT(json::text_or(app.log_events().at(0), "message"), StartsWith("런타임 로그 초기화"));
  EXPECT_THAT(app.trace(), HasSubstr("app start: 1.2.3 | provider: velmont"));
  app.finish();

  // The filter lets only warnings through in general but info from one target, so the start line
  // disappears while the reporter's own line stays.
  Driver quiet({.environment = {{"TALLYDESK_LOG", "warn,tallydesk_lib::error_reporter=info"}}});
  EXPECT_EQ(quiet.ok("app_info")["isDev"], false);
  EXPECT_EQ(quiet.ok("app_info")["chatgptSignIn"], false);
  EXPECT_THAT(quiet.trace(),
              testing::AllOf(Not(HasSubstr("app start")), HasSubstr("[error-reporter] ready")));
}

TEST(Setup, GoesOnWithoutADataFolder) {
  // With HOME empty there is no data folder, and the paths fall back to the working directory.
  Driver app({.environment = {{"HOME", ""}}});
  EXPECT_EQ(app.ok("runtime_log_file_path"), "./tallydesk/logs/runtime.log");
  EXPECT_THAT(app.trace(), HasSubstr("store init: data_local_dir 없음"));
  EXPECT_THAT(app.trace(), HasSubstr("credentials init: data_local_dir 없음"));
  EXPECT_TRUE(fs::exists("tallydesk/errors.json"));
}

TEST(RuntimeLog, ClearingEmptiesTheRingButNotTheFile) {
  Driver app;
  EXPECT_EQ(app.ok("runtime_log_clear"), nullptr);
  const Json entries = app.ok("runtime_log_list");
  // Clearing logs an entry of its own after emptying the ring, so exactly one is left.
  EXPECT_EQ(entries, Json::array({app.log_events().back()}));
  EXPECT_EQ(entries.at(0).at("message"), "로그 버퍼 초기화");
  EXPECT_THAT(read_file(local_folder() / "logs/runtime.log"), HasSubstr("런타임 로그 초기화"));
}

TEST(Opening, TakesOnlyWebAndMailLinks) {
  Driver app;
  for (const char* url :
       {"file:///etc/passwd", "HTTPS://a.example", "tel:119", " https://a.example", "ftp://a"}) {
    // The match is exact: an upper-case scheme or a leading space is enough to be refused.
    EXPECT_EQ(app.error("app_open_external", {{"url", url}}), "허용되지 않은 URL");
  }
  app.ok("app_open_external", {{"url", "mailto:a@b.example"}});
  EXPECT_THAT(app.opened(), ElementsAre("mailto:a@b.example"));
}

TEST(Opening, NeedsAPathThatExists) {
  write_file("out/견적.html", "");
  Driver app;
  app.ok("quotation_open_file", {{"path", "out/견적.html"}});
  app.ok("quotation_reveal_in_folder", {{"path", "out/../out/견적.html"}});
  // Removing the folder after the start makes opening it fail with error 2, no such file or
  // directory.
  fs::remove_all(local_folder() / "logs");
  EXPECT_THAT(app.error("runtime_log_open_dir"), HasSubstr("os error 2"));
  EXPECT_THAT(app.error("quotation_reveal_in_folder", {{"path", "gone"}}), HasSubstr("os error 2"));

  EXPECT_THAT(app.opened(), ElementsAre("out/견적.html"));
  // The folder view is given an absolute path with the ".." resolved, whereas opening passes the
  // path on as it came.
  EXPECT_THAT(app.revealed(), ElementsAre((home() / "out/견적.html").native()));
}

}  // namespace
}  // namespace test
