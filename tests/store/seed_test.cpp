#include "store/seed.h"

#include "records.h"
#include "store/user_state.h"
#include "support/driver.h"
#include "support/small_disk.h"

namespace test {
namespace {

using Seed = WithStore;
using namespace store;

Json counts(int items, int terms, int customers, int quotations) {
  return {{"items", items}, {"terms", terms}, {"customers", customers}, {"quotations", quotations}};
}

TEST_F(Seed, TheFirstStartInstallsTheSamplesAndTheNextLeavesThem) {
  Driver first;
  const Json customers = first.ok("customer_list");
  first.finish();
  EXPECT_THAT(first.trace(), HasSubstr(R"(seed reconcile: {"action":"fresh_seed","added":{"customers":3,)"
                                       R"("items":8,"quotations":1,"terms":7},"version":"1.2.1"})"));
  EXPECT_EQ(column(customers, "name"), "솔빛인쇄 한결금속 누리패키지");
  const Json quotation = read_collection(QUOTATIONS)[0];
  EXPECT_EQ(quotation["customerId"], customers[2]["id"]);
  EXPECT_EQ(quotation["__seedVersion"], "1.2.1");

  Driver second;
  EXPECT_EQ(second.ok("customer_list"), customers);
  EXPECT_THAT(second.trace(), HasSubstr(R"(seed reconcile: {"action":"up_to_date","version":"1.2.1"})"));
}

TEST_F(Seed, FillsOnlyEmptyCollections) {
  const std::pair<std::string_view, Json> cases[] = {
      {ITEMS, counts(0, 7, 3, 1)}, {CUSTOMERS, counts(8, 7, 0, 0)}, {QUOTATIONS, counts(8, 7, 3, 0)}};
  for (const auto& [occupied, added] : cases) {
    reset_sandbox();
    write_collection(occupied, R"([{"deletedAt": "x", "__seed": "true"}])");
    ASSERT_TRUE(store::init());
    EXPECT_EQ(seed::reconcile().value()["added"], added) << occupied;
  }
}

TEST_F(Seed, AnUpgradeReplacesTheSamplesAndKeepsTheUsersRecords) {
  write_collection(
      TERMS,
      R"([{"id": "own"}, {"id": "old", "__seed": true, "__seedVersion": "1.2.0"}, {"id": 5, "__seed": true}])");
  write_collection(CUSTOMERS, R"([{"id": "current", "__seed": true, "__seedVersion": "1.2.1"}])");
  write_collection(CONVERSATIONS, R"([{"id": "old", "__seed": true}])");
  Json expected = R"({"action": "upgraded", "oldVersion": "1.2.0", "newVersion": "1.2.1",
    "removed": {"items": 0, "terms": 1, "customers": 1, "keptCustomers": 0, "quotations": 0,
                "conversations": 1}})"_json;
  expected["added"] = counts(8, 7, 3, 1);

  EXPECT_EQ(seed::reconcile().value(), expected);
  EXPECT_THAT(column(read_collection(TERMS)), StartsWith("own - "));
  EXPECT_EQ(count(TERMS), 9);
  EXPECT_EQ(seed::reconcile().value()["action"], "up_to_date");
}

TEST_F(Seed, GivesMissingItemCodesEvenAfterAnOptOut) {
  opt_out_of_samples();
  write_collection(
      ITEMS,
      R"([{"id": "a"}, {"id": 7}, {"id": "b", "code": " "}, {"id": "c", "code": "IT-0008"}, {"id": "c"}])");
  {
    const BlockedWrites blocked(collection_file(ITEMS));
    EXPECT_EQ(seed::reconcile().value()["codeMigrated"], 0);
  }
  EXPECT_EQ(seed::reconcile().value(), R"({"action": "skip", "reason": "opt_out", "codeMigrated": 2})"_json);
  EXPECT_EQ(column(read_collection(ITEMS), "code"), "IT-0009 - IT-0010 IT-0008 -");
}

TEST_F(Seed, RemovalLastsUntilAReset) {
  Driver app;
  EXPECT_EQ(app.ok("seed_has"), true);
  Json removed = counts(8, 7, 3, 1);
  removed["conversations"] = 0;
  removed["keptCustomers"] = 0;
  EXPECT_EQ(app.ok("seed_remove"), removed);
  app.finish();

  Driver restarted;
  EXPECT_EQ(restarted.ok("seed_has"), false);
  restarted.ok("term_save", R"({"obj": {"term": "own"}})"_json);
  restarted.ok("seed_reset");
  EXPECT_EQ(restarted.ok("seed_reset"), counts(8, 7, 3, 1));
  EXPECT_THAT(restarted.ok("term_list"), SizeIs(8));
  EXPECT_EQ(commands::read_user_state("seedOptOut"), true);
}

TEST_F(Seed, AWriteThatFailsFailsTheWholeStepAndKeepsWhatWasWritten) {
  {
    const BlockedWrites terms(collection_file(TERMS));
    EXPECT_THAT(error_of(seed::reconcile()), HasSubstr("os error"));
    EXPECT_EQ(count(ITEMS), 8);
    EXPECT_EQ(count(CUSTOMERS), 0);
  }
  ASSERT_TRUE(seed::seed_sample_data(true));
  {
    const BlockedWrites blocked(commands::user_state_path());
    EXPECT_THAT(error_of(commands::seed_remove()), HasSubstr("os error"));
    EXPECT_EQ(count(ITEMS), 8);
  }
  const BlockedWrites blocked(collection_file(QUOTATIONS));
  EXPECT_THAT(error_of(commands::seed_remove()), HasSubstr("os error"));
  EXPECT_EQ(count(ITEMS), 0);
  EXPECT_EQ(count(QUOTATIONS), 1);
  EXPECT_FALSE(commands::seed_has());
}

TEST_F(Seed, OnAFullDiskTheSampleCommandsFailAndChangeNothing) {
  SmallDisk disk(local_folder() / "data", 1 << 20);
  if (!disk) GTEST_SKIP() << "no small file system to fill: " << disk.why_not();
  Driver app;
  ASSERT_EQ(app.ok("seed_has"), true);
  disk.fill();
  const std::string items = read_file(collection_file(ITEMS));

  const std::string full = files::no_room_error(local_folder() / "data", ENOSPC);
  EXPECT_THAT(app.error("seed_reset"), HasSubstr(full));
  EXPECT_THAT(app.error("seed_remove"), HasSubstr(full));
  EXPECT_EQ(app.ok("seed_has"), true);
  EXPECT_EQ(read_file(collection_file(ITEMS)), items);
}

TEST_F(Seed, RemovingTheSamplesKeepsACustomerThatTheUsersQuotationsName) {
  Driver first;
  const Json customers = first.ok("customer_list");
  first.finish();
  // The user's quotation of the sample customer "누리패키지", and one of their own customer.
  Json quotations = read_collection(QUOTATIONS);
  quotations.push_back({{"id", "own"}, {"customerId", customers[2]["id"]}, {"title", "재주문"}});
  write_collection(QUOTATIONS, json::pretty(quotations));

  Driver app;
  Json removed = counts(8, 7, 2, 1);
  removed["conversations"] = 0;
  removed["keptCustomers"] = 1;
  EXPECT_EQ(app.ok("seed_remove"), removed);
  EXPECT_EQ(column(app.ok("customer_list"), "name"), "누리패키지");
  EXPECT_EQ(column(app.ok("quotation_list", {{"customerId", customers[2]["id"]}})), "own");

  // A new set stands beside it without a second "누리패키지".
  EXPECT_EQ(app.ok("seed_reset"), counts(8, 7, 2, 1));
  EXPECT_EQ(column(app.ok("customer_list"), "name"), "솔빛인쇄 한결금속 누리패키지");
}

TEST_F(Seed, RemovingTheSamplesKeepsEveryCustomerWhileTheQuotationsCannotBeRead) {
  Driver first;
  const Json customers = first.ok("customer_list");
  first.finish();
  Driver app(forbidding(collection_file(QUOTATIONS)));
  EXPECT_EQ(app.error("seed_remove"),
            "quotations.json 파일을 읽을 수 없습니다: Permission denied (os error 13)");
  EXPECT_EQ(app.ok("customer_list"), customers);
}

}  // namespace
}  // namespace test
