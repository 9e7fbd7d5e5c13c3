/*
 * Drives four kinds of record through the same soft delete, archive, restore and purge scenarios,
 * by way of the app's own commands. The fixture writes three records to the collection file before
 * it starts the app, and its helpers put the kind's name in front of a verb to form the command.
 * After the moves, a test condenses the active list, the trash and the archive into one string to
 * compare, and often checks the audit entries too. Quotations have two more tests of their own,
 * for a batch on a full disk and for ids that need escapes.
 */
#include "records.h"
#include "support/driver.h"
#include "support/small_disk.h"

namespace test {
namespace {

// One row of the parameter table below. The name serves as the prefix of the commands, as in
// "item_archive", and as the word in the audit entry; the collection names the stored file.
struct Kind {
  std::string name;
  std::string collection;
  /// The start of the error for an unknown id.
  std::string unknown;
  /// What follows the id of record "a" in the audit entry of a soft delete, and in those of the other
  /// changes.
  std::string trash_label;
  // Empty for all kinds but the quotation, whose other changes carry its title as well.
  std::string label;
};

// GoogleTest finds this by argument-dependent lookup and shows the name for a failed parameter.
void PrintTo(const Kind& kind, std::ostream* out) {
  *out << kind.name;
}

class Lifecycle : public testing::TestWithParam<Kind> {
 protected:
  Lifecycle() {
    opt_out_of_samples();
    // Must be on disk before the app starts. The createdAt values put the active list in the order
    // "b c a", newest first, while the file keeps a, b, c.
    write_collection(kind.collection,
                     R"([{"id": "a", "name": "이름", "term": "용어", "title": "제목", "createdAt": "1"},
                                          {"id": "b", "createdAt": "3"}, {"id": "c", "createdAt": "2"}])");
    app.emplace(Driver::Options{.environment = {{"TZ", "KST-9"}}});
  }

  Json ok(const std::string& verb, const Json& args = Json::object()) {
    return app->ok(kind.name + "_" + verb, args);
  }
  std::string error(const std::string& verb, const Json& args) {
    return app->error(kind.name + "_" + verb, args);
  }
  std::string audited(const std::string& message) const { return "audit." + kind.name + " " + message; }

  /// The ids in the active list, the trash and the archive.
  std::string places() {
    // An empty list leaves its part empty: "b c|a|" means b and c active, a in the trash and
    // nothing archived.
    return fmt::format("{}|{}|{}", column(ok("list")), column(ok("list_trash")), column(ok("list_archived")));
  }

  const Kind kind = GetParam();
  std::optional<Driver> app;
};

TEST_P(Lifecycle, ListsTheTrashAndTheArchiveByTheMomentOfEachMoveInAnyTimeZone) {
  // Seoul's clock text is nine hours ahead of London's: as text, the earlier move would come first.
  const auto in = [&](const char* zone, const std::string& verb, const std::string& id) {
    // The zone comes from the environment of the process, so each move needs a new app; the
    // records carry over in the file.
    app.reset();
    app.emplace(Driver::Options{.environment = {{"TZ", zone}}});
    ok(verb, {{"id", id}});
  };
  in("KST-9", "soft_delete", "a");
  in("UTC0", "soft_delete", "c");
  in("KST-9", "archive", "b");
  in("UTC0", "archive", "a");
  // Archiving took a out of the trash. It moved last and so leads b, though its UTC clock text is
  // the earlier one.
  EXPECT_EQ(places(), "|c|a b");
  in("KST-9", "restore", "c");
  in("KST-9", "soft_delete", "b");
  in("UTC0", "soft_delete", "c");
  EXPECT_EQ(places(), "|c b|a");
}

TEST_P(Lifecycle, MovesARecordBetweenTheListsAndAuditsEachMove) {
  struct Step {
    std::string verb, action, places;
  };
  // Each step starts from where the last one left record a. Unarchiving a trashed record or
  // restoring an archived one moves nothing, yet succeeds and is audited. "remove" is a soft
  // delete that returns true and is audited as SOFT_DELETE.
  const Step steps[] = {{"soft_delete", "SOFT_DELETE", "b c|a|"}, {"unarchive", "UNARCHIVE", "b c|a|"},
                        {"restore", "RESTORE", "b c a||"},        {"remove", "SOFT_DELETE", "b c|a|"},
                        {"archive", "ARCHIVE", "b c||a"},         {"restore", "RESTORE", "b c||a"},
                        {"unarchive", "UNARCHIVE", "b c a||"},    {"purge", "PURGE", "b c||"}};
  std::vector<std::string> expected;
  for (const auto& [verb, action, after] : steps) {
    // The failed call must leave no audit entry, since the list compared at the end holds one per
    // step.
    EXPECT_EQ(error(verb, {{"id", "x"}}), kind.unknown + "x");
    EXPECT_EQ(ok(verb, {{"id", "a"}}), verb == "remove" ? Json(true) : Json());
    EXPECT_EQ(places(), after) << verb;
    expected.push_back(
        audited(action + ": id=a" + (action == "SOFT_DELETE" ? kind.trash_label : kind.label)));
  }
  EXPECT_EQ(app->audit(), expected);
}

TEST_P(Lifecycle, MarksWithLocalTimeAndListsTheLatestFirst) {
  for (const char* id : {"c", "a", "b"}) ok("archive", {{"id", id}});
  EXPECT_EQ(places(), "||b a c");
  for (const char* id : {"b", "a", "c"}) ok("soft_delete", {{"id", id}});
  EXPECT_EQ(places(), "|c a b|");
  // The column is joined into one text, so this looks at the last record in the file, c.
  EXPECT_THAT(column(read_collection(kind.collection), "deletedAt"), EndsWith("+09:00"));

  // Only a quotation remembers that it came from the archive.
  ok("restore", {{"id", "a"}});
  EXPECT_EQ(places(), kind.name == "quotation" ? "|c b|a" : "a|c b|");
  // Restoring sets the mark to null and keeps the member; a is still the first record in the file.
  EXPECT_EQ(read_collection(kind.collection)[0].at("deletedAt"), nullptr);
}

TEST_P(Lifecycle, BatchesGoOnAfterAnUnknownId) {
  // The error names y and x in the order given, while c and a are archived all the same.
  EXPECT_EQ(error("batch_archive", {{"ids", {"y", "c", "x", "a"}}}),
            "일부 실패: " + kind.unknown + "y, " + kind.unknown + "x");
  EXPECT_EQ(places(), "b||a c");
  const Json archived = ok("list_archived");
  // The batch shares one moment, so the tie leaves a before c as in the file, not as in the
  // request.
  EXPECT_EQ(archived[0]["archivedAt"], archived[1]["archivedAt"]);

  // The repeated id does no harm but is counted, hence count=3 below. An empty batch is audited
  // too, whereas the partly failed one above is not.
  ok("batch_soft_delete", {{"ids", {"a", "b", "a"}}});
  ok("batch_archive", {{"ids", Json::array()}});
  EXPECT_EQ(places(), "|a b|c");
  EXPECT_EQ(ok("list_trash")[0].at("archivedAt"), nullptr);

  const bool lists_ids = kind.name == "quotation";
  EXPECT_THAT(app->audit(), ElementsAre(audited("BATCH_SOFT_DELETE: count=3") +
                                            (lists_ids ? R"(, ids=["a", "b", "a"])" : ""),
                                        audited("BATCH_ARCHIVE: count=0") + (lists_ids ? ", ids=[]" : "")));
}

TEST_P(Lifecycle, AFailedWriteIsReportedAndNotAudited) {
  const BlockedWrites blocked(collection_file(kind.collection));
  const std::string failure = error("soft_delete", {{"id", "a"}});
  EXPECT_THAT(failure, HasSubstr("os error"));
  EXPECT_EQ(error("purge", {{"id", "a"}}), failure);
  // One write for the batch, and one word of its failure.
  EXPECT_EQ(error("batch_archive", {{"ids", {"a", "x", "b"}}}),
            fmt::format("일부 실패: {1}x, 3개 중 2개를 저장하지 못했습니다: {0}", failure, kind.unknown));
  // The running app still lists all three as active: a change that could not be written does not
  // stay in memory.
  EXPECT_EQ(places(), "b c a||");
  EXPECT_THAT(app->audit(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, Lifecycle,
                         testing::Values(Kind{"customer", "customers", "customers 없음: ", ", name=이름", ""},
                                         Kind{"item", "items", "items 없음: ", ", name=이름", ""},
                                         Kind{"term", "terms", "terms 없음: ", ", term=용어", ""},
                                         Kind{"quotation", "quotations", "견적 없음: ", ", title=제목",
                                              ", title=제목"}));

TEST(QuotationBatch, OnAFullDiskSaysOnceHowManyFailedAndWhy) {
  // The disk takes the place of the data folder, so it has to be there before the collection is
  // written.
  SmallDisk disk(local_folder() / "data", 1 << 20);
  if (!disk) GTEST_SKIP() << disk.why_not();
  opt_out_of_samples();
  Json quotations = Json::array();
  Json ids = Json::array();
  for (int index = 0; index < 1001; ++index) {
    ids.push_back(fmt::format("q{:05}", index));
    quotations.push_back({{"id", ids.back()}, {"title", "견적"}});
  }
  write_collection("quotations", json::pretty(quotations));
  Driver app;
  // Has the app answer from the collection while there is still room, so that the batch is what
  // meets the full disk.
  app.ok("quotation_list_archived");
  disk.fill();
  const std::string stored = read_file(collection_file("quotations"));

  EXPECT_EQ(app.error("quotation_batch_archive", {{"ids", ids}}),
            "일부 실패: 1001개 중 1001개를 저장하지 못했습니다: " +
                files::no_room_error(local_folder() / "data", ENOSPC));
  // The failed save leaves the old file whole, byte for byte.
  EXPECT_EQ(read_file(collection_file("quotations")), stored);
  EXPECT_THAT(app.audit(), IsEmpty());
}

TEST(QuotationBatch, EscapesTheIdsInItsAuditEntry) {
  write_collection("quotations", R"([{"id": "견적\"\\\n"}])");
  Driver app;
  app.ok("quotation_batch_archive", {{"ids", Json::array({"견적\"\\\n"})}});
  EXPECT_THAT(app.audit(), ElementsAre(R"(audit.quotation BATCH_ARCHIVE: count=1, ids=["견적\"\\\n"])"));
}

}  // namespace
}  // namespace test
