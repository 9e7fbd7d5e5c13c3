/*
 * Exercises the user-state file from two sides: through the commands of a running driver, and by
 * calling the store's functions in the test process. The first test compares the final file as
 * text, so key order, indentation and the surviving foreign keys all count.
 */
#include "store/user_state.h"

#include "support/driver.h"
#include "support/testing.h"

namespace test {
namespace {

using commands::user_state_path;

TEST(UserState, ThePageReachesOnlyItsOwnKeysAndKeepsTheOthers) {
  write_file(roaming_folder() / "user-state.json", R"({"seedOptOut": true, "foreign": 1})");
  Driver app;
  for (const std::string key : {"seedOptOut", "ActiveProvider", "foreign"}) {
    EXPECT_EQ(app.error("user_state_get", {{"key", key}}), "허용되지 않은 키: " + key);
    EXPECT_EQ(app.error("user_state_set", {{"key", key}, {"value", false}}), "허용되지 않은 키: " + key);
  }
  EXPECT_EQ(app.ok("jarvis_folders_get"), Json::array());
  EXPECT_EQ(app.ok("user_state_set", {{"key", "openaiModel"}, {"value", "모델"}}), nullptr);
  // Null is stored as a value and does not remove the key: the folders read as an empty array
  // before this call and as null after it.
  app.ok("user_state_set", {{"key", "jarvisFolders"}, {"value", nullptr}});

  EXPECT_EQ(app.ok("user_state_get", {{"key", "openaiModel"}}), "모델");
  EXPECT_EQ(app.ok("user_state_get", {{"key", "telemetryOptIn"}}), nullptr);
  EXPECT_EQ(app.ok("jarvis_folders_get"), nullptr);
  EXPECT_EQ(read_file(user_state_path()),
            "{\n  \"foreign\": 1,\n  \"jarvisFolders\": null,\n  \"openaiModel\": \"모델\",\n  "
            "\"seedOptOut\": true\n}");
}

TEST(UserState, ADamagedFileIsEmptyAndAFailedWriteChangesNothing) {
  // Valid JSON, but an array where the state is an object.
  write_file(user_state_path(), "[1]");
  ASSERT_TRUE(commands::write_user_state("a", 1));
  ASSERT_TRUE(commands::write_user_state("b", 2));
  ASSERT_TRUE(commands::remove_user_state("b"));

  // This parses, but as the value of a key it lies one level deeper, inside the file's own object.
  const Json too_deep = Json::parse(std::string(json::MAX_DEPTH, '[') + std::string(json::MAX_DEPTH, ']'));
  EXPECT_FALSE(commands::write_user_state("b", too_deep));
  const BlockedWrites blocked(user_state_path());
  EXPECT_THAT(error_of(commands::write_user_state("a", 3)), HasSubstr("os error"));
  EXPECT_EQ(commands::load_user_state(), R"({"a": 1})"_json);
}

}  // namespace
}  // namespace test
