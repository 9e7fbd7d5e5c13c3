/*
 * Pins down the store's rules within this process: the form of its files, the ids and times it
 * gives, which records an update or removal reaches, and when a reader sees a change. Tests write
 * raw JSON, act through the store, and then look at the file or at a loaded snapshot. The two can
 * differ, because a collection like ITEMS is read once: raw JSON has to be in place before the
 * store first reads it.
 */
#include "records.h"
#include "store/selection.h"

namespace test {
namespace {

using Store = WithStore;
using store::ITEMS;
using testing::MatchesRegex;

TEST_F(Store, WritesTheFileInItsFixedForm) {
  write_collection(ITEMS,
                   R"([{"z":3.0,"id":"a","m":{"k":[1,{}],"e":[]},"n":"한글\n\"\u0001"},7,{"id":"b"}])");
  // Removing "b" makes the store write the whole file anew. Members come out sorted, 3.0 keeps its
  // fraction, and the 7, which is no record at all, survives.
  ASSERT_TRUE(store::remove(ITEMS, "b").value());
  EXPECT_EQ(read_file(collection_file(ITEMS)), R"([
  {
    "id": "a",
    "m": {
      "e": [],
      "k": [
        1,
        {}
      ]
    },
    "n": "한글\n\"\u0001",
    "z": 3.0
  },
  7
])");
  ASSERT_TRUE(store::save(ITEMS, {}));
  EXPECT_EQ(read_file(collection_file(ITEMS)), "[]");
  EXPECT_FALSE(fs::exists(collection_file(ITEMS).native() + ".tmp"));
}

TEST_F(Store, GivesIdsAndTimeStamps) {
  // A value that is no object counts as an empty record, and neither a null id nor a given
  // createdAt is kept, so both cases end with the same three members.
  for (const Json& given : {Json("text"), R"({"id": null, "createdAt": "yesterday"})"_json}) {
    const store::Record record = store::insert(ITEMS, given).value();
    EXPECT_THAT(*record, SizeIs(3));
    EXPECT_THAT(std::string(json::text_or(*record, "id")),
                MatchesRegex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}"));
    EXPECT_THAT(std::string(json::text_or(*record, "createdAt")),
                MatchesRegex("[-0-9]{10}T[:.0-9]+\\+00:00"));
  }
  // An id other than null is kept as given, but a lookup by text does not match the number 42.
  EXPECT_EQ(store::insert(ITEMS, {{"id", 42}}).value()->at("id"), 42);
  EXPECT_FALSE(store::find_by_id(ITEMS, "42").value());
}

TEST_F(Store, UpdatesReplaceWholeMembersAndNeverTheId) {
  write_collection(ITEMS,
                   R"([{"id": "a", "kept": 1, "nested": {"x": 1}, "mark": "set", "updatedAt": "old"}])");
  // The "id" in the patch is ignored, "nested" loses its x because members are not merged, and
  // null is stored as a value instead of removing "mark".
  Json updated = *store::update(ITEMS, "a", R"({"id": "b", "nested": {"y": 2}, "mark": null})"_json).value();
  EXPECT_EQ(read_collection(ITEMS), Json::array({updated}));
  EXPECT_NE(updated["updatedAt"], "old");
  updated.erase("updatedAt");
  EXPECT_EQ(updated, R"({"id": "a", "kept": 1, "nested": {"y": 2}, "mark": null})"_json);
  EXPECT_THAT(*store::update(ITEMS, "a", "no object").value(), SizeIs(5));
}

TEST_F(Store, ReachesTheFirstOfEqualIdsAndRemovesThemAll) {
  for (const char* id : {"twin", "other", "twin", "last"}) ASSERT_TRUE(store::insert(ITEMS, {{"id", id}}));
  ASSERT_TRUE(store::update(ITEMS, "twin", {{"name", "first"}}));
  EXPECT_EQ(column(read_collection(ITEMS), "name"), "first - - -");
  EXPECT_EQ(column(store::find_by_name(ITEMS, "first")), "twin");

  EXPECT_TRUE(store::remove(ITEMS, "twin").value());
  EXPECT_EQ(column(read_collection(ITEMS)), "other last");
  // The removal moves "last" from fourth to second place, and the lookup by id has to follow it
  // there.
  EXPECT_EQ((*store::find_by_id(ITEMS, "last"))->at("id"), "last");
}

TEST_F(Store, WritesNothingForAnUnknownId) {
  EXPECT_FALSE(store::update(ITEMS, "x", {{"name", "n"}}).value());
  EXPECT_FALSE(store::remove(ITEMS, "x").value());
  EXPECT_FALSE(fs::exists(collection_file(ITEMS)));
}

TEST_F(Store, ShowsATransactionToOthersOnlyOnceCommitted) {
  ASSERT_TRUE(store::insert(ITEMS, {{"id", "a"}}));
  const store::Snapshot before = store::load(ITEMS);
  // This unnamed transaction ends with its statement, without a commit, so its insert is dropped.
  store::Transaction(ITEMS).insert({{"id", "abandoned"}});

  store::Transaction transaction(ITEMS);
  transaction.update("a", {{"name", "changed"}});
  transaction.insert({{"id", "b"}});
  EXPECT_TRUE(transaction.find("b").value());
  EXPECT_TRUE(store::load(ITEMS) == before);

  ASSERT_TRUE(transaction.commit());
  EXPECT_EQ(column(store::load(ITEMS).records()), "a b");
  // A snapshot taken earlier never changes, not even after the commit.
  EXPECT_EQ(column(before.records(), "name"), "-");
  EXPECT_FALSE(before.find("b").value() || before.find("abandoned").value());
}

TEST_F(Store, HoldsTheGraphsRecordsOnlyWhileTheyAreInUseAndKeepsTheirVersionAcrossReads) {
  using store::GRAPH_NODES;
  ASSERT_TRUE(store::insert(GRAPH_NODES, {{"id", "a"}}));
  const std::uint64_t version = store::version(GRAPH_NODES);
  // A file written under the store shows wherever the store reads it again.
  {
    const store::Snapshot held = store::load(GRAPH_NODES);
    write_collection(GRAPH_NODES, R"([{"id":"b"}])");
    // While a snapshot is held, its records are shared with later loads, so the new file goes
    // unnoticed. Once it is gone, the next load reads the file.
    EXPECT_EQ(column(store::load(GRAPH_NODES).records()), "a");
  }
  EXPECT_EQ(column(store::load(GRAPH_NODES).records()), "b");
  // Reading the file again is no change made through the store, so the version stays.
  EXPECT_EQ(store::load(GRAPH_NODES).version(), version);
  {
    const store::Keeping keeping(GRAPH_NODES);
    std::ignore = store::load(GRAPH_NODES);
    write_collection(GRAPH_NODES, R"([{"id":"c"}])");
    // A Keeping has the effect of a held snapshot, although the loaded one was dropped at once.
    EXPECT_EQ(column(store::load(GRAPH_NODES).records()), "b");
  }
  EXPECT_EQ(column(store::load(GRAPH_NODES).records()), "c");

  ASSERT_TRUE(store::insert(GRAPH_NODES, {{"id", "d"}}));
  EXPECT_NE(store::version(GRAPH_NODES), version);
  EXPECT_EQ(store::load(GRAPH_NODES).version(), store::version(GRAPH_NODES));
  ASSERT_TRUE(store::insert(ITEMS, {{"id", "a"}}));
  EXPECT_NE(store::version(ITEMS), store::version(GRAPH_NODES));
  // Every other collection is read once.
  write_collection(ITEMS, R"([{"id":"b"}])");
  EXPECT_EQ(column(store::load(ITEMS).records()), "a");
}

TEST_F(Store, OrdersAndFiltersReadOddValuesByFixedRules) {
  write_collection(ITEMS, R"([
    {"id": "a", "version": 1, "createdAt": 0, "customerId": "42", "status": "draft", "deletedAt": null},
    {"id": "b", "version": 2.0, "createdAt": "T1+00", "customerId": "42", "status": "draft", "deletedAt": false},
    {"id": "c", "version": -1, "createdAt": "T1.5+00", "customerId": "42", "status": "draft", "archivedAt": ""},
    {"id": "d", "version": 3, "createdAt": "T1+00", "customerId": 42, "status": "Draft"},
    "no object"])");
  const store::Records all = store::load(ITEMS).records();
  const auto sorted = [&](void (*sort)(store::Records&)) {
    store::Records records = all;
    sort(records);
    return column(records);
  };
  // Times compare as text: "T1.5+00" comes before "T1+00" here because "." is greater than "+".
  // The equal b and d keep their order, and the number 0 counts as no time.
  EXPECT_EQ(sorted(store::sort_by_created_at_desc), "c b d a -");
  // The version 2.0 is not read as the integer 2: it ranks below 1, though above -1.
  EXPECT_EQ(sorted(store::sort_by_version_desc), "d a b - c");
  EXPECT_EQ(sorted(store::sort_by_version_number_desc), "d a c b -");

  // Any deletedAt but null puts a record in the trash, even false, and an empty archivedAt still
  // archives; so b and c fall out.
  EXPECT_EQ(column(store::count_active(all)), "a d -");
  EXPECT_EQ(column(store::filter_active_drafts(all)), "a");
  // The customerId of d is the number 42, which does not equal the text.
  EXPECT_EQ(column(store::filter_by_customer_id(all, "42")), "a b c");
  EXPECT_EQ(column(store::filter_by_customer_id(all, "")), "");
  // "Live" leaves out only trashed b, while "active" below leaves out archived c too.
  EXPECT_EQ(column(store::filter_live_by_customer_id(all, "42")), "a c");
  EXPECT_EQ(column(store::filter_active_by_customer_id(all, "42")), "a");
  EXPECT_EQ(column(store::filter_same_customer_version(all, "42", 1)), "b c");
}

}  // namespace
}  // namespace test
