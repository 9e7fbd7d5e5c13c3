/*
 * Saves customers, items and terms through the app's commands and compares the answers, the stored
 * collections and the audit entries. The first tests tell a create from an update by the id that
 * is sent. The rest follow item codes: when a save draws one, how the next number is found, and
 * which codes are refused because another item holds them.
 */
#include "records.h"
#include "store/item_codes.h"
#include "support/driver.h"

namespace test {
namespace {

using MasterData = WithStore;

TEST_F(MasterData, CreatesThenChangesOnlyTheNamedMembers) {
  Driver app;
  // A null id asks for a new record, and the app gives it an id.
  const Json created = app.ok("customer_save", R"({"obj": {"id": null, "name": "A", "notes": "memo"}})"_json);
  const std::string id = created["id"].get<std::string>();
  const Json changed = app.ok("customer_save", {{"obj", {{"id", id}, {"language", "en"}}}});

  // Name and notes were not sent the second time and must survive; apart from the language, just
  // the time of change may differ.
  Json expected = created;
  expected.update({{"language", "en"}, {"updatedAt", changed["updatedAt"]}});
  EXPECT_EQ(changed, expected);
  EXPECT_GT(changed["updatedAt"], created["updatedAt"]);

  // A number is not looked up as a text id is: the record is created and keeps 42 as its id.
  EXPECT_EQ(app.ok("customer_save", R"({"obj": {"id": 42}})"_json)["id"], 42);
  app.ok("item_save", R"({"obj": {"name": "명함"}})"_json);
  app.ok("term_save", R"({"obj": {"term": "박"}})"_json);
  // The update entry has an empty name because it shows what the request held, not the stored "A".
  EXPECT_THAT(app.audit(),
              ElementsAre("audit.customer CREATE: name=A, id=" + id, "audit.customer UPDATE: name=, id=" + id,
                          "audit.customer CREATE: name=, id=42", "audit.item CREATE: name=명함",
                          "audit.term CREATE: term=박"));
  app.finish();

  Driver restarted;
  EXPECT_EQ(restarted.ok("customer_find", {{"id", id}}), changed);
  // The text "42" does not match the number 42.
  EXPECT_EQ(restarted.ok("customer_find", {{"id", "42"}}), nullptr);
  EXPECT_EQ(restarted.ok("quotation_find", {{"id", id}}), nullptr);
}

TEST_F(MasterData, AnUnknownTextIdIsAnErrorAndNoInsert) {
  opt_out_of_samples();
  Driver app;
  // Even an empty text counts as an id to look up, unlike null or a number.
  const Json args = R"({"obj": {"id": ""}})"_json;
  EXPECT_EQ(app.error("customer_save", args), "고객사 없음");
  EXPECT_EQ(app.error("item_save", args), "항목 없음");
  EXPECT_EQ(app.error("term_save", args), "용어 없음");
  // The refused saves must not write so much as an empty collection.
  EXPECT_TRUE(fs::is_empty(local_folder() / "data"));
  EXPECT_THAT(app.audit(), IsEmpty());
}

TEST_F(MasterData, OnlyANewItemWithoutACodeDrawsOne) {
  opt_out_of_samples();
  write_collection("items",
                   R"([{"id": "a", "code": "IT-0007"}, {"id": "b", "code": "IT-0012", "deletedAt": "x"}])");
  Driver app;
  for (const Json& obj :
       R"([{}, {"code": " \u3000"}, {"code": 5}, "abc", {"code": "Z-1"}, {"id": "a", "code": ""}])"_json) {
    app.ok("item_save", {{"obj", obj}});
  }
  // In file order: a, now blank because an existing item draws no code; the trashed b, whose 12
  // still counts; then 13 to 16 for the missing, blank, numeric and non-object cases; and Z-1 as
  // given.
  EXPECT_EQ(column(read_collection("items"), "code"), " IT-0012 IT-0013 IT-0014 IT-0015 IT-0016 Z-1");
}

TEST_F(MasterData, TheNextCodeFollowsTheLargestWellFormedNumber) {
  // The inserted item goes away with its transaction, or 9999 would still decide the results of
  // later calls.
  const auto code_after = [](const Json& code) {
    store::Transaction items(store::ITEMS);
    items.insert({{"code", code}});
    return commands::next_item_code(items);
  };
  // A single plus sign is accepted. Numbers are padded to four digits and grow beyond that, as
  // 9999 does to IT-10000.
  EXPECT_EQ(code_after("IT-+12"), "IT-0013");
  EXPECT_EQ(code_after("IT-0000009999"), "IT-10000");
  EXPECT_EQ(code_after("IT-4294967295"), "IT-4294967296");
  for (const Json& code :
       R"(["IT-", "IT-+", "IT-++5", "IT--5", "IT-5 ", " IT-5", "it-5", "IT-5.0", "IT-4294967296", 5])"_json) {
    // None of these counts, so numbering starts at 1. IT-4294967296 is one past the largest
    // unsigned 32-bit number, though it can be drawn as the next code above.
    EXPECT_EQ(code_after(code), "IT-0001") << code;
  }
}

TEST_F(MasterData, NoTwoItemsShareACode) {
  opt_out_of_samples();
  write_collection("items", R"([{"id": "a", "name": "샘플 출력", "code": "IT-0003"},
                                {"id": "b", "name": "폐기", "code": "IT-0009", "deletedAt": "x"},
                                {"id": "old", "name": "옛 짝", "code": "IT-0003"}])");
  Driver app;
  // A code that another item holds, by the same text or the same number, trashed items included.
  for (const Json& obj : R"([{"name": "새", "code": "IT-0003"}, {"name": "새", "code": " IT-3"},
                              {"name": "새", "code": "IT-+0009"}, {"id": "a", "code": "IT-0009"}])"_json) {
    // " IT-3" clashes with IT-0003 by its number, despite the leading space that keeps " IT-5"
    // from counting above.
    EXPECT_THAT(app.error("item_save", {{"obj", obj}}), HasSubstr("이미 다른 품목")) << obj;
  }
  // Two items hold this code; the message names the one that comes first in the file. U+2068 and
  // U+2069 isolate the inserted texts, so that their writing direction cannot disturb the
  // sentence.
  EXPECT_EQ(app.error("item_save", R"({"obj": {"name": "새", "code": "IT-0003"}})"_json),
            "품목 코드 \u2068IT-0003\u2069는 이미 다른 품목 \"\u2068샘플 출력\u2069\"이(가) 쓰고 있습니다. "
            "다른 코드를 넣거나, "
            "비워 두면 새 코드를 드립니다.");

  // An item that keeps its own code is saved, even beside an older twin; a free code and a blank one are too.
  app.ok("item_save", R"({"obj": {"id": "old", "code": "IT-0003", "defaultUnitPrice": 5}})"_json);
  app.ok("item_save", R"({"obj": {"id": "a", "code": "IT-0004"}})"_json);
  app.ok("item_save", R"({"obj": {"name": "새", "code": "IT-0005"}})"_json);
  app.ok("item_save", R"({"obj": {"name": "빈 코드", "code": ""}})"_json);
  // The blank code became IT-0010, one above the trashed item's 9.
  EXPECT_EQ(column(read_collection("items"), "code"), "IT-0004 IT-0009 IT-0003 IT-0005 IT-0010");
}

}  // namespace
}  // namespace test
