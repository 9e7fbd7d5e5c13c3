/*
 * Checks how stored records and corpus chunks become source texts for the graph, and which scopes
 * those sources carry. The fixture writes small collections full of gaps and odd values and then
 * calls store::init, and the tests read them back through the source functions. gather_sources
 * joins corpus chunks with the texts made from records, chunk_scopes labels a source, and
 * build_chunk_scope_filter cuts a list down in place.
 */
#include "fixture.h"
#include "knowledge/chunk_scopes.h"
#include "store/store.h"

namespace test {
namespace {

std::vector<std::string> texts_of(const graph::SourceChunks& chunks) {
  std::vector<std::string> texts;
  for (const graph::SourceChunk& chunk : chunks) texts.push_back(chunk.text);
  return texts;
}

// The records depend on each other: c2 yields no source text of its own, but its name and alias
// still count as mentions in k1 and k2. Its one-letter alias A must not match the text of k3.
class Sources : public testing::Test {
  void SetUp() override {
    write_collection("customers", R"([
      {"id": "c1", "name": "한빛상사", "notes": "단골", "contactName": "김", "phone": "02", "address": "서울"},
      {"id": "c2", "name": "ACME Korea", "aliases": [" 에이씨 ", "A"], "deletedAt": false},
      {"id": "c3", "name": " 솔 ", "contactEmail": "a@b.example", "archivedAt": "2025"}])");
    write_collection("items", R"([
      {"id": "i1", "name": " 볼트 "}, {"id": "i2", "name": " "},
      {"id": "i3", "name": "너트", "spec": "M6", "defaultUnit": "", "defaultUnitPrice": null, "defaultPrice": 9},
      {"id": "i4", "name": "판", "defaultPrice": "협의", "defaultCostPrice": 1500.5, "defaultCostCategory": "labor"}])");
    write_collection("terms", R"([{"id": "t1", "term": "MOQ", "deletedAt": null}])");
    write_collection("quotations", R"([
      {"id": "q1", "title": "포장 박스 견적", "version": 2, "customerId": "c1", "createdAt": "2025-03-04T00:30:00+00:00",
       "items": [{"name": "박스 A", "spec": "300x200", "qty": 500, "unit": "개", "unitPrice": 1200},
                 {"name": "인쇄", "qty": 2.5, "unit": "식", "unitPrice": -5.7, "note": "2도"}, {"unitPrice": 1e30}, 7],
       "terms": {"deliveryDate": "3월 말", "paymentTerms": "현금"}, "replyDraft": "", "reply": "옛 회신"},
      {"id": "q2", "version": 2.0, "customerId": "gone", "reply": "감사합니다"}])");
    write_collection("corpusChunks", R"([
      {"id": "k1", "folderPath": "/docs", "title": "한빛상사", "text": "acme korea 납품"},
      {"id": "k2", "folderPath": "📖 팩", "text": "에이씨의 솔"}, {"id": "k3", "folderPath": "🌐 URL: a", "text": "a"}])");
    ASSERT_TRUE(store::init());
  }
};

// Stored hashes depend on every byte of these texts.
TEST_F(Sources, WriteRecordsOutInTheirFrozenWording) {
  EXPECT_THAT(
      texts_of(graph::customer_sources()),
      ElementsAre("[고객사] 한빛상사\n메모: 단골\n담당자: 김 ()\n전화: 02\n주소: 서울\n", "[고객사] 솔\n"));
  // A missing field differs from an empty one: i1 has no unit and gets 건, while i3 keeps its empty
  // unit. A null unit price counts as present, so i3 shows null and its defaultPrice of 9 is
  // ignored.
  EXPECT_THAT(texts_of(graph::item_sources()),
              ElementsAre("[품목] 볼트\n단위: 건\n공급가: -\n원가: - (참고)\n분류: material\n",
                          "[품목] 너트 / M6\n단위: \n공급가: null\n원가: null (참고)\n분류: material\n",
                          "[품목] 판\n단위: 건\n공급가: \"협의\"\n원가: 1500.5 (참고)\n분류: labor\n"));
  EXPECT_THAT(texts_of(graph::term_sources()), ElementsAre("[용어] MOQ\n뜻: \n"));
  // A price of -5.7 is cut to -5, and 1e30 stops at the largest signed 64-bit integer. The empty
  // replyDraft of q1 hides its reply, while q2 has no draft and shows its reply. The version 2.0
  // is not stored as an integer and comes out as v1.
  EXPECT_THAT(texts_of(graph::quotation_sources()),
              ElementsAre("[견적] 포장 박스 견적 (v2)\n고객사: 한빛상사\n작성일: 2025-03-04\n\n품목:\n"
                          "- 박스 A (300x200) · 500개 · 1200원\n- 인쇄  · 2.5식 · -5원 · 2도\n"
                          "-   · 1 · 9223372036854775807원\n-   · 1 · -\n\n납기: 3월 말\n결제조건: 현금\n",
                          "[견적] (제목 없음) (v1)\n고객사: (미지정)\n작성일: \n\n\n회신:\n감사합니다\n"));
}

TEST_F(Sources, BelongToTheirFolderTheirOwnerAndWhomTheyMention) {
  const auto customers = graph::load_customer_names();
  Json scopes;
  for (const auto& chunk : graph::gather_sources({}))
    scopes[chunk.id] = graph::chunk_scopes(chunk, customers);
  // k1 names one customer in its title and another, in lower case, in its text, so it carries
  // both. A customer id without a record still gives a scope, as customer:gone shows.
  EXPECT_EQ(scopes, R"({
    "k1": ["internal", "customer:c1", "customer:c2"], "k2": ["public", "customer:c2"], "k3": ["public"],
    "synth-customer-c1": ["internal", "customer:c1"], "synth-customer-c3": ["internal", "customer:c3"],
    "synth-quotation-q1": ["internal", "customer:c1"], "synth-quotation-q2": ["internal", "customer:gone"],
    "synth-item-i1": ["internal"], "synth-item-i3": ["internal"], "synth-item-i4": ["internal"],
    "synth-term-t1": ["internal"]})"_json);
}

// No scope and an empty scope differ: nullopt keeps whatever the folders chose, while "" matches
// nothing. Results keep the order of the sources, not that of the folder list.
TEST_F(Sources, AreChosenByFolderAndByScope) {
  const auto chosen = [](const std::vector<std::string>& folders, const graph::ScopeFilter& scope) {
    graph::SourceChunks chunks = graph::gather_sources(folders);
    graph::build_chunk_scope_filter(chunks, scope);
    std::vector<std::string> ids;
    for (const graph::SourceChunk& chunk : chunks) ids.push_back(chunk.id);
    return ids;
  };
  EXPECT_THAT(chosen({"__terms__", "/docs"}, std::nullopt), ElementsAre("k1", "synth-term-t1"));
  EXPECT_THAT(chosen({}, "customer:c1"), ElementsAre("k1", "synth-customer-c1", "synth-quotation-q1"));
  EXPECT_THAT(chosen({}, "public"), ElementsAre("k2", "k3"));
  EXPECT_THAT(chosen({}, ""), IsEmpty());
}

}  // namespace
}  // namespace test
