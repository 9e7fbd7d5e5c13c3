/*
 * Covers the template index, first through the functions that decode, load and save it, then
 * through the commands that edit it. A command test writes an index, starts a `Driver` and
 * compares the answered lists with the stored entries. `summary` joins the IDs of a list and marks
 * the default with a star, so `T01 T02*` is two entries with T02 as default. Active, trashed and
 * archived entries share one index and are told apart by their flags.
 */
#include "company/template_index.h"

#include "base/text.h"
#include "company/templates.h"
#include "support/driver.h"

namespace test {
namespace {

using company_templates::decode_index;

Json id(const std::string& value) {
  return {{"id", value}};
}

TEST(TemplateIndex, WritesEveryFieldInItsOrder) {
  // The largest unsigned 64-bit value must survive the round trip, which a signed number or a
  // double would break. The unknown member is dropped on saving.
  write_index({entry("T01", {{"bytes", UINT64_MAX}, {"unknown", {{"id", 1}}}, {"deletedAt", nullptr}})});
  ASSERT_TRUE(company_templates::save_index(company_templates::load_index()));
  EXPECT_EQ(read_file(index_file()), R"({
  "templates": [
    {
      "id": "T01",
      "file": "T01.docx",
      "name": "양식",
      "styleGuide": "- 규칙",
      "fileHash": "T01",
      "ingestedAt": "then",
      "bytes": 18446744073709551615,
      "default": false,
      "notes": "",
      "deleted": false,
      "archived": false,
      "deletedAt": null,
      "archivedAt": null
    }
  ]
})");
}

TEST(TemplateIndex, OneFaultRejectsTheWholeIndex) {
  const std::string sound = json::compact(Json{{"templates", {entry("T01"), entry("T02", {{"bytes", 34}})}}});
  // Swaps the `bytes` member given to T02 for other members. The text has to be compact, because
  // the pattern has no space after the colon.
  const auto with = [&](std::string_view members) {
    return text::replace_all(sound, R"("bytes":34)", members);
  };
  // Repeated names are tolerated inside and among unknown members, whereas a second `id` in an
  // entry or a second `templates` is a fault.
  EXPECT_TRUE(decode_index(with(R"("bytes":0,"x":1,"x":{"id":1,"id":2})")));
  EXPECT_TRUE(decode_index(R"({"templates":[],"other":[{"id":1,"id":2}]})"));

  // In order: a name in the wrong case, a negative number, a decimal point, one more than 64 bits
  // hold, nulls where text or a flag belongs, a number as a time, and a repeated `id`.
  for (const char* members :
       {R"("Bytes":1)", R"("bytes":-1)", R"("bytes":12.0)", R"("bytes":18446744073709551616)",
        R"("bytes":1,"notes":null)", R"("bytes":1,"deleted":null)", R"("bytes":1,"archivedAt":5)",
        R"("bytes":1,"id":"T02")"}) {
    EXPECT_FALSE(decode_index(with(members))) << members;
  }
  for (const char* text : {"{}", R"({"templates":null})", R"({"templates":[7]})", R"({"templates":[]} x)",
                           R"({"templates":[],"templates":[]})"}) {
    EXPECT_FALSE(decode_index(text)) << text;
  }
}

TEST(TemplateIndex, DraftsFollowTheFirstActiveDefault) {
  EXPECT_FALSE(company_templates::default_template());
  // T01 is passed over as archived and T02 is no default, so T03 wins over the later T04.
  write_index({entry("T01", {{"default", true}, {"archived", true}}), entry("T02"),
               entry("T03", {{"default", true}}), entry("T04", {{"default", true}})});
  EXPECT_EQ(company_templates::default_template().value().id, "T03");
}

TEST(TemplateCommands, EachRootHasItsOwnIndex) {
  // A root made of blanks counts as not set.
  write_file(roaming_folder() / "user-state.json", R"({"theme":"dark","companyTemplatesRoot":"  "})");
  Driver app;
  Json at_default = {
      {"root", default_root().string()}, {"isCustomRoot", false}, {"templates", Json::array()}};
  EXPECT_EQ(app.ok("company_templates_list"), at_default);
  EXPECT_TRUE(fs::is_directory(default_root()));
  write_index({entry("T01")});

  const std::string own = home() / "양식/견적";
  EXPECT_EQ(app.ok("company_templates_set_root", {{"path", " " + own + " "}}),
            Json({{"root", own}, {"isCustomRoot", true}, {"templates", Json::array()}}));
  // A folder cannot be made below a file, so this fails, and the former root stays in use.
  EXPECT_THAT(app.error("company_templates_set_root", {{"path", (index_file() / "x").string()}}),
              HasSubstr("os error"));
  app.ok("company_templates_open_root");
  EXPECT_THAT(app.opened(), ElementsAre(own));

  EXPECT_EQ(summary(app.ok("company_templates_reset_root")["templates"]), "T01");
  EXPECT_EQ(read_json(roaming_folder() / "user-state.json"), Json({{"theme", "dark"}}));
}

TEST(TemplateCommands, EditsAnswerTheActiveEntries) {
  write_index({entry("T01", {{"default", true}}), entry("T02", {{"deleted", true}})});
  Driver app;
  app.ok("company_templates_rename", {{"id", "T01"}, {"name", " 새 이름\u3000"}});
  Json listed = app.ok("company_templates_update_notes", {{"id", "T01"}, {"notes", " 메모 "}})["templates"];
  EXPECT_EQ(listed[0]["name"], "새 이름");
  EXPECT_EQ(listed[0]["notes"], " 메모 ");
  // T02 takes the default although it is in the trash, so no star is left among the active
  // entries.
  EXPECT_EQ(summary(app.ok("company_templates_set_default", id("T02"))["templates"]), "T01");

  EXPECT_EQ(app.error("company_templates_set_default", id("t01")), "템플릿을 찾을 수 없음: t01");
  EXPECT_EQ(app.error("company_templates_rename", {{"id", "T1"}, {"name", ""}}), "템플릿 없음: T1");
  const BlockedWrites blocked(index_file());
  EXPECT_THAT(app.error("company_template_archive", id("T01")), HasSubstr("os error"));
  EXPECT_EQ(summary(stored_entries()), "T01 T02*");
  EXPECT_THAT(app.audit(), IsEmpty());
}

TEST(TemplateCommands, TheLifecycleMovesEntriesAndHandsTheDefaultOn) {
  write_index({entry("T01", {{"default", true}}), entry("T02", {{"deleted", true}, {"archived", true}}),
               entry("T03")});
  Driver app;
  // Runs one command and gives the three lists as `active / trash / archived`.
  const auto after = [&](const std::string& verb, const std::string& entry_id) {
    EXPECT_EQ(app.ok("company_template_" + verb, id(entry_id)), nullptr);
    return fmt::format("{} / {} / {}", summary(app.ok("company_template_list")),
                       summary(app.ok("company_template_list_trash")),
                       summary(app.ok("company_template_list_archived")));
  };
  // T02 carries both flags and is listed as trash alone, which is why restoring it later moves it
  // to the archive.
  EXPECT_EQ(after("soft_delete", "T01"), "T03* / T01 T02 / ");
  EXPECT_THAT(stored_entries()[0]["deletedAt"].get<std::string>(), EndsWith("+00:00"));
  EXPECT_EQ(after("archive", "T01"), "T03* / T02 / T01");
  EXPECT_EQ(stored_entries()[0]["deletedAt"], nullptr);
  EXPECT_EQ(after("restore", "T02"), "T03* /  / T01 T02");
  // With no active entry left the default falls to the archived T01. Archiving T01 again drops it,
  // and unarchiving does not bring it back.
  EXPECT_EQ(after("purge", "T03"), " /  / T01* T02");
  EXPECT_EQ(after("archive", "T01"), " /  / T01 T02");
  EXPECT_EQ(after("unarchive", "T01"), "T01 /  / T02");
  EXPECT_EQ(stored_entries()[0]["archivedAt"], nullptr);
  EXPECT_THAT(app.audit(),
              testing::AllOf(SizeIs(6), testing::Contains("audit.company_template PURGE: id=T03")));
}

TEST(TemplateCommands, ABatchStopsAtItsFirstFailure) {
  write_index({entry("T01"), entry("T03")});
  Driver app;
  // The batch is not undone: T01 stays archived, T03 is not reached, and nothing is logged.
  EXPECT_EQ(app.error("company_template_batch_archive", {{"ids", {"T01", "T02", "T03"}}}),
            "템플릿 없음: T02");
  EXPECT_EQ(summary(app.ok("company_template_list_archived")), "T01");
  app.ok("company_template_batch_soft_delete", {{"ids", {"T01", "T03", "T01"}}});
  EXPECT_EQ(summary(app.ok("company_template_list_trash")), "T01 T03");
  // The count is the length of the given list, in which T01 stands twice.
  EXPECT_THAT(app.audit(), ElementsAre("audit.company_template BATCH_SOFT_DELETE: count=3"));
}

TEST(TemplateCommands, RemovalDeletesOnlyAPlainFileInsideTheRoot) {
  const fs::path kept[] = {roaming_folder() / "outside", default_root() / "folder/inner",
                           default_root() / "cut"};
  for (const fs::path& path : kept) write_file(path, "precious");
  write_file(default_root() / "own.docx", "template");

  Driver app;
  // Just the last name may delete a file, though the entry goes in each round. The length 9 keeps
  // the NUL inside the string; a call that stops at the NUL would see `cut`, which exists.
  for (const std::string& file : std::vector<std::string>{"../outside",
                                                          kept[0],
                                                          "folder/inner",
                                                          "folder",
                                                          "..",
                                                          "",
                                                          {"cut\0.docx", 9},
                                                          "gone.docx",
                                                          "own.docx"}) {
    write_index({entry("T01", {{"file", file}}), entry("T02")});
    EXPECT_EQ(summary(app.ok("company_templates_remove", id("T01"))["templates"]), "T02");
  }
  for (const fs::path& path : kept) EXPECT_TRUE(fs::exists(path)) << path;
  EXPECT_FALSE(fs::exists(default_root() / "own.docx"));
}

}  // namespace
}  // namespace test
