/*
 * Checks how sample records enter the store, are replaced by an upgrade and leave again without
 * taking the user's data along. Some tests write collections and call seed::reconcile in this
 * process; others start a Driver, which reconciles at its start and then takes the commands that
 * remove or reset samples. Both ways work on the same files, so a first Driver is finished before
 * the files are edited or a second one starts. The marks __seed and __seedVersion tell samples
 * from the user's own records.
 */
#include "store/seed.h"

#include <set>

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
  // Occupied customers keep the sample quotation out as well, so that case adds 0 of both, while
  // occupied quotations cost only the quotation itself.
  const std::pair<std::string_view, Json> cases[] = {
      {ITEMS, counts(0, 7, 3, 1)}, {CUSTOMERS, counts(8, 7, 0, 0)}, {QUOTATIONS, counts(8, 7, 3, 0)}};
  for (const auto& [occupied, added] : cases) {
    reset_sandbox();
    // Even a record in the trash makes a collection occupied. Its mark is the text "true", not the
    // boolean, so it does not pass for a sample that could be replaced.
    write_collection(occupied, R"([{"deletedAt": "x", "__seed": "true"}])");
    // SetUp prepared the store for the sandbox that was just reset, so each case has to do it
    // again.
    ASSERT_TRUE(store::init());
    EXPECT_EQ(seed::reconcile().value()["added"], added) << occupied;
  }
}

TEST_F(Seed, AnUpgradeReplacesTheSamplesAndKeepsTheUsersRecords) {
  // Only "old" goes. The record with the number 5 as its id stays despite its mark, so 2 kept and
  // 7 new terms make the 9 counted below.
  write_collection(
      TERMS,
      R"([{"id": "own"}, {"id": "old", "__seed": true, "__seedVersion": "1.2.0"}, {"id": 5, "__seed": true}])");
  // This sample already has the new version, yet it is removed too: the older mark among the terms
  // is enough to replace the whole set.
  write_collection(CUSTOMERS,
                   R"([{"id": "current", "__seed": true, "__seedVersion": "1.2.1", "name": "솔빛인쇄",
    "notes": "카탈로그/리플릿 정기 발주. 표준 단가 적용.",
    "channels": [{"kind": "email", "value": "order@solbitprint.example"}]}])");
  write_collection(CONVERSATIONS, R"([{"id": "old", "__seed": true}])");
  Json expected = R"({"action": "upgraded", "oldVersion": "1.2.0", "newVersion": "1.2.1",
    "removed": {"items": 0, "terms": 1, "customers": 1, "keptCustomers": 0, "keptChanged": 0,
                "quotations": 0, "conversations": 1}})"_json;
  expected["added"] = counts(8, 7, 3, 1);

  EXPECT_EQ(seed::reconcile().value(), expected);
  EXPECT_THAT(column(read_collection(TERMS)), StartsWith("own - "));
  EXPECT_EQ(count(TERMS), 9);
  EXPECT_EQ(seed::reconcile().value()["action"], "up_to_date");
}

TEST_F(Seed, GivesMissingItemCodesEvenAfterAnOptOut) {
  opt_out_of_samples();
  // New codes go on from the highest one present, IT-0008, so "a" gets IT-0009 and "b", whose code
  // is blank, IT-0010. The item with a numeric id and the second "c" get none.
  write_collection(
      ITEMS,
      R"([{"id": "a"}, {"id": 7}, {"id": "b", "code": " "}, {"id": "c", "code": "IT-0008"}, {"id": "c"}])");
  {
    // A write that fails here is no error of the whole step: it counts 0 items, and the next
    // reconcile makes up for it.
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
  removed["keptChanged"] = 0;
  EXPECT_EQ(app.ok("seed_remove"), removed);
  app.finish();

  Driver restarted;
  EXPECT_EQ(restarted.ok("seed_has"), false);
  restarted.ok("term_save", R"({"obj": {"term": "own"}})"_json);
  restarted.ok("seed_reset");
  // A second reset replaces the samples instead of doubling them: 7 sample terms and the user's
  // own one make 8.
  EXPECT_EQ(restarted.ok("seed_reset"), counts(8, 7, 3, 1));
  EXPECT_THAT(restarted.ok("term_list"), SizeIs(8));
  // The reset brings the samples back without taking back the opt-out that the removal stored.
  EXPECT_EQ(commands::read_user_state("seedOptOut"), true);
}

TEST_F(Seed, AWriteThatFailsFailsTheWholeStepAndKeepsWhatWasWritten) {
  {
    // Items are written before terms and customers after them, so the failure leaves 8 items and
    // no customer.
    const BlockedWrites terms(collection_file(TERMS));
    EXPECT_THAT(error_of(seed::reconcile()), HasSubstr("os error"));
    EXPECT_EQ(count(ITEMS), 8);
    EXPECT_EQ(count(CUSTOMERS), 0);
  }
  ASSERT_TRUE(seed::seed_sample_data(true));
  {
    // The opt-out is stored before anything is removed; when that fails, the samples are all still
    // there.
    const BlockedWrites blocked(commands::user_state_path());
    EXPECT_THAT(error_of(commands::seed_remove()), HasSubstr("os error"));
    EXPECT_EQ(count(ITEMS), 8);
  }
  // This time the opt-out can be written and the items go, but the sample quotation stays in its
  // file. Even so, seed_has answers false.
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
  // The samples have to be installed before the disk is full, which the answer of seed_has has
  // just confirmed.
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
  // Without a __seed mark this quotation counts as the user's, although its customer is a sample.
  quotations.push_back({{"id", "own"}, {"customerId", customers[2]["id"]}, {"title", "재주문"}});
  write_collection(QUOTATIONS, json::pretty(quotations));

  Driver app;
  Json removed = counts(8, 7, 2, 1);
  removed["conversations"] = 0;
  removed["keptCustomers"] = 1;
  removed["keptChanged"] = 0;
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
  // Whom the user's quotations name cannot be known here, so the removal has to fail before it
  // touches a customer.
  Driver app(forbidding(collection_file(QUOTATIONS)));
  EXPECT_EQ(app.error("seed_remove"),
            "quotations.json 파일을 읽을 수 없습니다: Permission denied (os error 13)");
  EXPECT_EQ(app.ok("customer_list"), customers);
}

TEST_F(Seed, SamplesThatTheUserChangedAreTheirsAndStayThroughARemoval) {
  Driver app;
  const Json items = app.ok("item_list");
  const Json& catalog = items[items.size() - 1];  // 카탈로그 제작, listed newest first
  ASSERT_EQ(catalog["name"], "카탈로그 제작");
  app.ok("item_save",
         {{"obj", {{"id", catalog["id"]}, {"defaultUnitPrice", 5200}, {"spec", "국배판 24면"}}}});
  const Json terms = app.ok("term_list");
  app.ok("term_save", {{"obj", {{"id", terms[0]["id"]}, {"definition", "우리 회사 기준으로 고쳤습니다"}}}});
  const Json quotation = app.ok("quotation_list")[0];
  app.ok("quotation_update",
         {{"id", quotation["id"]}, {"patch", {{"title", "누리패키지 카탈로그 견적 (확정)"}}}});
  // Put in the trash and back, a sample is still a sample.
  const Json customer = app.ok("customer_list")[0];
  app.ok("customer_soft_delete", {{"id", customer["id"]}});
  app.ok("customer_restore", {{"id", customer["id"]}});

  // One changed item, term and quotation make up keptChanged, which leaves 7 of 8 items, 6 of 7
  // terms and no quotation to remove. The customer stays only because the kept quotation names it,
  // so it is counted apart, in keptCustomers.
  Json removed = counts(7, 6, 2, 0);
  removed.update({{"conversations", 0}, {"keptCustomers", 1}, {"keptChanged", 3}});
  EXPECT_EQ(app.ok("seed_remove"), removed);
  // The changed quotation keeps its customer.
  EXPECT_EQ(column(app.ok("customer_list"), "name"), "누리패키지");

  const Json kept = app.ok("item_list");
  ASSERT_THAT(kept, SizeIs(1));
  EXPECT_EQ(kept[0]["defaultUnitPrice"], 5200);
  // The user's edit took the mark off, so later removals no longer see a sample in it.
  EXPECT_EQ(kept[0].contains("__seed"), false);
  EXPECT_EQ(column(app.ok("term_list"), "definition"), "우리 회사 기준으로 고쳤습니다");
  EXPECT_EQ(column(app.ok("quotation_list")), column(Json::array({quotation})));

  // A new set stands beside them, and its catalogue item takes a code of its own.
  const Json added = app.ok("seed_reset");
  EXPECT_EQ(added["items"], 8);
  EXPECT_EQ(added["recodedItems"], 1);
  std::set<std::string> codes;
  for (const Json& item : app.ok("item_list")) codes.insert(item["code"].get<std::string>());
  // A set drops equal codes, so 9 entries for 1 kept and 8 new items prove that no code occurs
  // twice.
  EXPECT_THAT(codes, SizeIs(9));
}

TEST_F(Seed, SamplesPutBackBesideTheUsersItemsTakeFreeCodes) {
  Driver app;
  app.ok("seed_remove");
  for (int i = 0; i < 8; ++i) app.ok("item_save", {{"obj", {{"name", fmt::format("내 품목 {}", i)}}}});
  EXPECT_EQ(column(app.ok("item_list"), "code"),
            "IT-0008 IT-0007 IT-0006 IT-0005 IT-0004 IT-0003 IT-0002 IT-0001");

  // The user's items hold IT-0001 to IT-0008, so all 8 samples move on to IT-0009 to IT-0016. In
  // the resets above that met no taken code, the answer has no recodedItems at all.
  EXPECT_EQ(app.ok("seed_reset")["recodedItems"], 8);
  std::set<std::string> codes;
  for (const Json& item : app.ok("item_list")) codes.insert(item["code"].get<std::string>());
  EXPECT_THAT(codes, SizeIs(16));
  // The set is sorted as text; the padding with zeros makes its last entry the highest number as
  // well.
  EXPECT_EQ(*codes.rbegin(), "IT-0016");
  app.finish();
  EXPECT_THAT(app.trace(), HasSubstr("샘플 품목 8개는 같은 코드의 품목이 있어 새 코드를 받았습니다"));
}

}  // namespace
}  // namespace test
