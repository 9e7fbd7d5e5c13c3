#include "support/driver.h"
#include "support/testing.h"

namespace test {
namespace {

TEST(Dispatcher, MatchesNamesExactly) {
  Driver app;
  EXPECT_EQ(app.ok("app_info")["platform"], "linux");
  for (const std::string name : {"App_info", "app_info ", "app_inf", ""}) {
    EXPECT_EQ(app.error(name), "Command " + name + " not found");
  }
}

TEST(Dispatcher, AnswersUnreadableCallsAndGoesOn) {
  Driver app;
  const std::string deep = std::string(100'000, '[') + std::string(100'000, ']');
  app.send_line(R"({"args": {"id": 5, "payload": )" + deep + R"(}, "cmd": "errors_capture", "id": 901})");
  EXPECT_THAT(error_of(app.await(901)), HasSubstr("recursion limit exceeded"));

  app.send_line("{\"args\": {\"url\": \"\xFF\xFE\"}, \"cmd\": \"app_open_external\", \"id\": 902}");
  EXPECT_THAT(error_of(app.await(902)), HasSubstr("invalid UTF-8"));

  app.send_line(R"({"id": 903, "cmd": "app_inf)");
  EXPECT_THAT(error_of(app.await(903)), HasSubstr("EOF while parsing"));

  EXPECT_EQ(app.ok("errors_list"), Json::array());
}

}  // namespace
}  // namespace test
