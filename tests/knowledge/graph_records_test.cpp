/*
 * Checks the rules that bring loosely written labels, kinds, tags, queries and scopes into fixed
 * forms, and the way an imported pack adds nodes to the graph. The second test writes a graph,
 * gathers its upserts in one Change and reads the stored collection back after the commit.
 */
#include "knowledge/graph_records.h"

#include "fixture.h"

namespace test {
namespace {

// Unknown values fall back instead of failing: "people" becomes "other" and "GUESSED" becomes
// "EXTRACTED". Scopes that are no list mean internal, yet an empty list stays empty.
TEST(GraphRules, NormaliseWhatTheLlmWrites) {
  EXPECT_EQ(graph::normalize_label("  Steel \t\u00A0 PIPE "), "steel pipe");
  EXPECT_EQ(graph::normalize_kind(" Product "), "product");
  EXPECT_EQ(graph::normalize_kind("people"), "other");
  EXPECT_EQ(graph::normalize_tag(" ambiguous"), "AMBIGUOUS");
  EXPECT_EQ(graph::normalize_tag("GUESSED"), "EXTRACTED");
  // Each punctuation mark here turns into one blank and nothing is collapsed, so the comma leaves
  // a blank in front of the tab.
  EXPECT_EQ(graph::normalize_query("A/S 요청,\t②급함!"), "a s 요청 \t②급함 ");
  EXPECT_EQ(graph::strip_particle("샘플이에요"), "샘플이");
  EXPECT_EQ(graph::strip_particle("는"), "는");
  EXPECT_EQ(graph::text_hash("abc"), "ba7816bf8f01cfea");
  EXPECT_THAT(graph::record_scopes(R"({"scopes": "public"})"_json), ElementsAre("internal"));
  EXPECT_THAT(graph::record_scopes(R"({"scopes": [3, "public"]})"_json), ElementsAre("public"));
  EXPECT_THAT(graph::record_scopes(R"({"scopes": []})"_json), IsEmpty());
}

TEST(GraphRecords, AnImportMergesOnlyWithItsOwnNodes) {
  write_collection("corpusGraphNodes", R"([{"id": "pack", "label": "볼트", "chunkIds": ["shared-pack:1"]},
    {"id": "ours", "label": "철판", "chunkIds": ["c1"]}, {"id": "other", "label": "볼트", "chunkIds": ["shared-pack:2"]}])");
  ASSERT_TRUE(store::init());

  graph::Change change;
  graph::ImportContext pack = graph::begin_import(change, "shared-pack:1", {graph::PUBLIC_SCOPE});
  EXPECT_EQ(graph::upsert_imported_node(change, pack, " 볼트", "other"), "pack");
  const std::string id = graph::upsert_imported_node(change, pack, " 철판 ", "material");
  // The node added just above is found before the commit, and its kind stays "material".
  EXPECT_EQ(graph::upsert_imported_node(change, pack, "철판", "other"), id);
  EXPECT_EQ(pack.nodes_added, 1U);
  ASSERT_TRUE(change.commit());

  Json added = read_collection("corpusGraphNodes").at(3);
  for (const char* key : {"id", "createdAt", "updatedAt"}) added.erase(key);
  EXPECT_EQ(
      added,
      R"({"label": "철판", "kind": "material", "aliases": [], "chunkIds": ["shared-pack:1"], "scopes": ["public"]})"_json);
}

}  // namespace
}  // namespace test
