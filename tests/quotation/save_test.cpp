/*
 * Checks how a draft is saved as a quotation: the customer is found or created, the version is
 * counted on, and the request is kept as a conversation. Most tests go through the app's commands,
 * while two call save_from_draft directly on an initialised store. Several break the save halfway,
 * by blocked writes, a full disk or a kill, and check that customers and quotations still fit
 * together and that a retry makes no second customer.
 */
#include "quotation/save.h"

#include <set>
#include <thread>

#include "base/text.h"
#include "engine.h"
#include "store/store.h"
#include "support/rename_killer.h"
#include "support/small_disk.h"

namespace test {
namespace {

using Save = Engine;

Json without_stamps(Json record) {
  // erase returns how many keys it removed, so this also checks that each stamp was there. The
  // record is passed by value, and the caller's stays whole.
  for (const char* key : {"id", "createdAt", "updatedAt"}) EXPECT_EQ(record.erase(key), 1) << key;
  return record;
}

TEST_F(Save, StoresTheCustomersNextVersionWithItsRequest) {
  given("customers", R"([{"id": "c", "name": "대한상사", "archivedAt": "x"}])"_json);
  // Only the 5 counts, although that quotation is in the trash: 7.5 is no whole number and the 9
  // belongs to another customer. The next version is therefore 6.
  given("quotations",
        R"([{"customerId": "c", "version": 5, "deletedAt": "x"}, {"customerId": "c", "version": 7.5},
                          {"customerId": "other", "version": 9}])"_json);

  // The customerId wins over the customerName, even for an archived customer. The status in the
  // draft is ignored, and the items are stored as they came, a quantity in words included.
  const Json saved =
      app().ok("quotation_save", R"({"opts": {"customerId": "c", "customerName": "무시", "requestText": " ",
      "draft": {"summary": null, "items": [{"qty": "그대로"}], "reply": "감사합니다", "status": "delivered"}}})"_json);

  EXPECT_EQ(without_stamps(saved["quotation"]), R"({
      "customerId": "c", "version": 6, "parentQuotationId": null, "title": "대한상사 견적 v6", "requestSummary": null,
      "requestText": " ", "items": [{"qty": "그대로"}], "terms": {}, "replyDraft": "감사합니다", "openQuestions": [],
      "status": "draft"})"_json);
  EXPECT_EQ(stored("quotations").back(), saved["quotation"]);
  EXPECT_EQ(stored("customers"), Json::array({saved["customer"]}));
  EXPECT_EQ(without_stamps(stored("conversations").at(0)), Json({{"customerId", "c"},
                                                                 {"direction", "in"},
                                                                 {"channel", "app"},
                                                                 {"rawText", " "},
                                                                 {"quotationId", saved["quotation"]["id"]}}));
  EXPECT_THAT(app().audit(), ElementsAre("audit.quotation CREATE: title=대한상사 견적 v6, v=6"));
}

TEST_F(Save, CreatesTheCustomerThatItCannotFind) {
  // The name comes from customerName, kept with its blanks, then from the first word of the title,
  // where ideographic spaces part words too, and last from a fixed placeholder.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"draft": {"title": "가 나"}, "customerName": " 누리 ", "customerId": "gone"})", " 누리 "},
      {R"({"draft": {"title": "　한빛　견적"}, "requestText": ""})", "한빛"},
      {R"({"draft": {"title": " "}})", "(새 고객사)"},
      {R"({"draft": null})", "(새 고객사)"}};
  for (const auto& [opts, name] : cases) {
    const Json saved = app().ok("quotation_save", with_opts(Json::parse(opts)));
    EXPECT_EQ(without_stamps(saved["customer"]),
              Json({{"name", name}, {"channels", Json::array()}, {"notes", ""}}));
    EXPECT_EQ(saved["quotation"]["customerId"], saved["customer"]["id"]);
    EXPECT_EQ(saved["quotation"]["version"], 1);
  }
  // The requests were missing or empty. One of a single blank, as in the test above, does get a
  // conversation.
  EXPECT_THAT(stored("conversations"), IsEmpty());
  // A null draft is accepted above, but leaving the key out is an error.
  EXPECT_EQ(app().error("quotation_save", with_opts(Json::object())), "missing field `draft`");
}

TEST_F(Save, FailsWithTheQuotationButNotWithTheConversation) {
  const Json args = with_opts({{"draft", nullptr}, {"requestText", "박스"}});
  // Starts the app while writes still work, so that only the save meets the block.
  app();
  // Whichever of the two writes fails, neither record may remain. A customer left without its
  // quotation would be a trace of a save that was reported as failed.
  for (const char* blocked_collection : {"quotations", "customers"}) {
    const BlockedWrites blocked(collection_file(blocked_collection));
    app().error("quotation_save", args);
    EXPECT_THAT(stored("customers"), IsEmpty()) << blocked_collection;
    EXPECT_THAT(stored("quotations"), IsEmpty()) << blocked_collection;
    EXPECT_THAT(stored("conversations"), IsEmpty());
    EXPECT_THAT(app().audit(), IsEmpty());
  }
  // The conversation is secondary: its failure neither fails the save nor takes the quotation
  // back.
  const BlockedWrites blocked(collection_file("conversations"));
  app().ok("quotation_save", args);
  EXPECT_THAT(stored("quotations"), SizeIs(1));
}

TEST_F(Save, AFullDiskLeavesNoCustomerForTheNextTryToDouble) {
  SmallDisk disk(local_folder() / "data", 256 * 1024);
  if (!disk) GTEST_SKIP() << disk.why_not();
  // Other customers' quotations make the collection larger than the room that the full disk leaves.
  Json earlier = Json::array();
  // "가" takes three bytes in UTF-8, so a hundred titles of a hundred make some 30 KB. That is more
  // than the 16 KB left free below, and the collection cannot be written anew.
  for (int version = 1; version <= 100; ++version)
    earlier.push_back({{"customerId", "other"}, {"version", version}, {"title", repeated("가", 100)}});
  given("quotations", earlier);
  const Json args =
      with_opts({{"draft", {{"title", "누리패키지 상자 견적"}}}, {"requestText", "상자 500개"}});
  app();

  disk.leave_free(16 * 1024);
  EXPECT_EQ(app().error("quotation_save", args), files::no_room_error(local_folder() / "data", ENOSPC));
  // The customer alone would have fitted on the disk, so its absence shows that a failed quotation
  // leaves no customer behind.
  EXPECT_THAT(stored("customers"), IsEmpty());
  EXPECT_EQ(stored("quotations"), earlier);

  disk.make_room();
  const Json saved = app().ok("quotation_save", args);
  // The retry creates the one and only customer.
  EXPECT_EQ(stored("customers"), Json::array({saved["customer"]}));
  EXPECT_EQ(saved["customer"]["name"], "누리패키지");
}

/// The ids of the customers that no quotation names, and of those that quotations name but that are not
/// there, as "unused: a b; missing: c".
std::string customers_at_odds(const Json& customers, const Json& quotations) {
  std::set<std::string> unused;
  for (const Json& customer : customers) unused.insert(std::string(json::text_or(customer, "id")));
  // Copied before the loop erases ids from `unused`. Otherwise a customer with two quotations
  // would be called missing at the second.
  const std::set<std::string> known = unused;
  std::set<std::string> missing;
  for (const Json& quotation : quotations) {
    const std::string id(json::text_or(quotation, "customerId"));
    unused.erase(id);
    if (!known.contains(id)) missing.insert(id);
  }
  return fmt::format("unused: {}; missing: {}", text::join(unused, " "), text::join(missing, " "));
}

TEST_F(Save, AKillAtAnyOfItsWritesLeavesNoQuotationWithoutItsCustomer) {
  const Json args =
      with_opts({{"draft", {{"title", "누리패키지 상자 견적"}}}, {"requestText", "상자 500개"}});
  int kills = 0;
  // Each round kills the save one rename later, until a round has fewer renames than the number
  // aimed at and the save gets through.
  for (bool saved = false; !saved; ++kills) {
    SCOPED_TRACE(fmt::format("killed at rename {}", kills + 1));
    // Every round starts from empty collections, so the renames are counted from the same state.
    for (const char* collection : {"customers", "quotations", "conversations"})
      fs::remove(collection_file(collection));
    {
      Driver app;
      // An answered command shows that the app is up before the tracer attaches and begins to
      // count.
      app.ok("customer_list");
      const KilledAtRename killer(app.pid(), kills + 1);
      if (!killer.attached()) GTEST_SKIP() << "strace, which kills the save in the middle, cannot trace here";
      const std::int64_t save = app.send("quotation_save", args);
      try {
        // await throws when the process dies before it answers, and `saved` then stays false,
        // which leads to the next round.
        saved = app.await(save).has_value();
      } catch (const std::runtime_error&) {
        // The kill came first.
      }
      app.kill();
    }
    // At most a customer that the retry takes up again.
    EXPECT_THAT(customers_at_odds(stored("customers"), stored("quotations")), EndsWith("missing: "));
    EXPECT_THAT(stored("customers"), testing::SizeIs(testing::Le(1)));

    Driver app;
    const Json retried = app.ok("quotation_save", args);
    // The retry finds a leftover customer by the first word of the title and uses it again instead
    // of adding a second one.
    EXPECT_EQ(stored("customers"), Json::array({retried["customer"]}));
    EXPECT_EQ(customers_at_odds(stored("customers"), stored("quotations")), "unused: ; missing: ");
  }
  // The customer's, the quotation's and the conversation's.
  EXPECT_EQ(kills - 1, 3);
}

TEST_F(Save, ANameOfAnActiveCustomerFindsThatCustomer) {
  // Two active customers share the name once blanks are trimmed, and the first, "nuri", must win.
  // The trashed and archived namesakes stand before it to show that they are passed over.
  given("customers", R"([{"id": "trashed", "name": "누리패키지", "deletedAt": "x"},
                         {"id": "archived", "name": "누리패키지", "archivedAt": "x"},
                         {"id": "nuri", "name": " 누리패키지\t"}, {"id": "later", "name": "누리패키지"},
                         {"id": "hanbit", "name": "한빛", "archivedAt": "x"}, {"id": "nameless", "name": " "}])"_json);
  given("quotations", R"([{"customerId": "nuri", "version": 4}])"_json);
  struct Case {
    const char* opts;
    const char* customer_id;
    int version;
  };
  // The order matters, since each save raises the version that the next one counts from: 4 is
  // stored, then come 5, 6 and 7. An archived customer is still found by its id, and its own count
  // starts at 1.
  const Case cases[] = {
      {R"({"draft": {"title": "누리패키지 상자 견적"}})", "nuri", 5},
      {R"({"draft": {"title": "상자"}, "customerName": "　누리패키지 "})", "nuri", 6},
      {R"({"draft": {}, "customerName": "누리패키지", "customerId": "gone"})", "nuri", 7},
      {R"({"draft": {}, "customerName": "누리패키지", "customerId": "archived"})", "archived", 1},
  };
  for (const auto& [opts, customer_id, version] : cases) {
    const Json saved = app().ok("quotation_save", with_opts(Json::parse(opts)));
    EXPECT_EQ(saved["customer"]["id"], customer_id) << opts;
    EXPECT_EQ(saved["quotation"]["customerId"], customer_id) << opts;
    EXPECT_EQ(saved["quotation"]["version"], version) << opts;
  }
  EXPECT_THAT(stored("customers"), SizeIs(6));

  // Customers in the trash or the archive are not in the owner's lists, and a blank name names nobody.
  const std::pair<const char*, const char*> new_ones[] = {{R"({"draft": {"title": "한빛 견적"}})", "한빛"},
                                                          {R"({"draft": {}, "customerName": ""})", ""}};
  for (const auto& [opts, name] : new_ones)
    EXPECT_EQ(app().ok("quotation_save", with_opts(Json::parse(opts)))["customer"]["name"], name) << opts;
  EXPECT_THAT(stored("customers"), SizeIs(8));
}

TEST_F(Save, HoldsToTheCustomerThatTheOwnerApproved) {
  given("customers", R"([{"id": "nuri", "name": "누리"}])"_json);
  // These tests call the function in their own process without the app, so they open the store
  // themselves.
  ASSERT_TRUE(store::init());
  const quotation::SaveOpts opts = {.draft = R"({"title": "누리 상자 견적"})"_json};
  // The save would pick "nuri" by the title. A null approval stands for no existing customer and
  // "other" for a different one, and both disagree with that, so nothing is written.
  for (const Json& approved : {Json(), Json("other")}) {
    EXPECT_EQ(quotation::save_from_draft(opts, &approved).error(),
              "확인한 뒤에 고객사 목록이 바뀌어 저장하지 않았습니다. 다시 확인해 주세요.");
  }
  EXPECT_THAT(stored("quotations"), IsEmpty());
  EXPECT_THAT(stored("customers"), SizeIs(1));
  const Json approved = "nuri";
  EXPECT_EQ(quotation::save_from_draft(opts, &approved).value()["customer"]["id"], "nuri");
}

TEST_F(Save, OverlappingSavesGetVersionsOfTheirOwn) {
  constexpr size_t SAVES = 16;
  given("customers", R"([{"id": "c"}])"_json);
  ASSERT_TRUE(store::init());
  {
    std::vector<std::jthread> threads(SAVES);
    for (std::jthread& thread : threads) {
      thread = std::jthread([] { EXPECT_TRUE(quotation::save_from_draft({.customerId = "c"})); });
    }
  }
  // A set drops duplicates, so it reaches 16 entries only if no two saves took the same version.
  std::set<std::int64_t> versions;
  for (const Json& record : stored("quotations")) versions.insert(json::integer_or(record, "version"));
  EXPECT_THAT(versions, SizeIs(SAVES));
}

TEST_F(Save, ListsActiveQuotationsNewestFirstAndUpdatesThem) {
  given("quotations", R"([{"id": "old", "customerId": "c", "createdAt": "1"}, {"id": "new", "createdAt": "3"},
                          {"id": "mid", "customerId": "c", "createdAt": "2"},
                          {"customerId": "c", "deletedAt": "x"}, {"customerId": "c", "archivedAt": "x"}])"_json);
  const Json all = stored("quotations");
  // Sorted by createdAt, 3, 2, 1, and not by the order in the file. The deleted and the archived
  // quotation are left out.
  EXPECT_EQ(app().ok("quotation_list"), Json::array({all[1], all[2], all[0]}));
  EXPECT_EQ(app().ok("quotation_list", {{"customerId", "c"}}), Json::array({all[2], all[0]}));

  // The patch may change the status but not the id, or other records that name this quotation
  // would lose it.
  const Json updated =
      app().ok("quotation_update", R"({"id": "old", "patch": {"id": "x", "status": "delivered"}})"_json);
  EXPECT_EQ(updated["id"], "old");
  EXPECT_EQ(updated["status"], "delivered");
  EXPECT_EQ(stored("quotations")[0], updated);
  EXPECT_EQ(app().error("quotation_update", R"({"id": "x", "patch": {}})"_json), "견적 없음");
  // The update of an unknown id leaves no entry.
  EXPECT_THAT(app().audit(), ElementsAre("audit.quotation UPDATE: id=old"));
}

TEST_F(Save, TheCommandsTellAWrongArgumentFromAWrongDraft) {
  // A null customerId counts as left out, whereas a number is refused below.
  EXPECT_EQ(app().ok("quotation_list", {{"customerId", nullptr}}), Json::array());
  // Each case pairs the expected error with the command and its arguments. A missing `opts` is
  // reported by the argument's name, but a null one reaches the reading of the struct and gets
  // that error instead.
  const std::pair<std::string, Json> cases[] = {
      {"invalid args `customerId` for command `quotation_list`: invalid type: integer `7`, expected a string",
       {"quotation_list", {{"customerId", 7}}}},
      {"invalid args `opts` for command `quotation_save`: command quotation_save missing required key opts",
       {"quotation_save", Json::object()}},
      {"invalid type: null, expected struct SaveOpts", {"quotation_save", {{"opts", nullptr}}}},
      {"invalid args `patch` for command `quotation_update`: command quotation_update missing required key "
       "patch",
       {"quotation_update", {{"id", "x"}}}}};
  for (const auto& [error, call] : cases) EXPECT_EQ(app().error(call[0].get<std::string>(), call[1]), error);
  // The refused saves must stop before a customer is created.
  EXPECT_THAT(stored("customers"), IsEmpty());
}

}  // namespace
}  // namespace test
