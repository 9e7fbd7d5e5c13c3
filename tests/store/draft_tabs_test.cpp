#include "records.h"
#include "support/driver.h"

namespace test {
namespace {

TEST(DraftTabs, SurviveARestartWithTheLastSavedFirst) {
  Driver app;
  const Json first =
      app.ok("draft_tab_save", R"({"obj": {"id": null, "title": "A", "requestText": "요청"}})"_json);
  app.ok("draft_tab_save", R"({"obj": {"id": "closed meanwhile", "title": "B"}})"_json);
  app.ok("draft_tab_save", R"({"obj": {"title": "C"}})"_json);
  app.ok("draft_tab_save", {{"obj", {{"id", first["id"]}, {"title", "A2"}}}});
  app.finish();

  const Json tabs = Driver().ok("draft_tab_list");
  EXPECT_EQ(column(tabs, "title"), "A2 C B");
  EXPECT_EQ(tabs[0]["createdAt"], first["createdAt"]);
  EXPECT_EQ(tabs[0]["requestText"], "요청");
  EXPECT_EQ(tabs[2]["id"], "closed meanwhile");
}

TEST(DraftTabs, AreRemovedByTheirTextIds) {
  write_collection("draftTabs", R"([{"id": "a"}, {"id": 7}, {"id": "b"}, {"id": "c"}, {"id": "b"}])");
  Driver app;
  EXPECT_EQ(app.ok("draft_tab_remove", {{"id", "a"}}), true);
  EXPECT_EQ(app.ok("draft_tab_remove", {{"id", "7"}}), false);
  {
    const BlockedWrites blocked(collection_file("draftTabs"));
    EXPECT_THAT(app.error("draft_tab_clear_all"), HasSubstr("os error"));
    EXPECT_THAT(app.error("draft_tab_save", {{"obj", {{"id", "b"}}}}), HasSubstr("os error"));
  }
  EXPECT_EQ(app.ok("draft_tab_clear_all"), 2);
  EXPECT_EQ(app.ok("draft_tab_clear_all"), 0);
  EXPECT_EQ(read_collection("draftTabs"), R"([{"id": 7}])"_json);
}

}  // namespace
}  // namespace test
