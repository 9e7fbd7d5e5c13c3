#include "knowledge/extraction_payload.h"

#include "support/testing.h"

namespace test {
namespace {

TEST(ExtractionPayload, IsCutOutOfTheAnswer) {
  const std::pair<const char*, const char*> cases[] = {
      {"결과:\n```json\n{1}\n```\n```{2}```", "{1}"},
      {"```JSON\n{}```", "JSON\n{}"},
      {"```json 끝나지 않은 {a} {b} 울타리", "{a} {b}"},
      {" } { ", "} {"},
      {"{", "{"},
      {"", ""},
  };
  for (const auto& [answer, block] : cases) EXPECT_EQ(graph::extract_json_block(answer), block);
}

TEST(ExtractionPayload, TakesObjectsAndArraysOfTheirFields) {
  const graph::ExtractPayload payload = graph::read_payload(R"({"note": {"label": 1, "label": 2},
    "nodes": [{"label": " a ", "kind": null, "x": 1}, ["b", "Odd"]],
    "edges": [{"source": "a", "target": "b", "relation": ""}, ["b", "a", "r", "t", 7]]})")
                                            .value();
  ASSERT_THAT(payload.nodes, SizeIs(2));
  ASSERT_THAT(payload.edges, SizeIs(2));
  EXPECT_EQ(payload.nodes[0].label, " a ");
  EXPECT_EQ(payload.nodes[1].kind, "Odd");
  EXPECT_EQ(payload.edges[0].confidence, std::nullopt);
  EXPECT_EQ(payload.edges[1].confidence, 7.0);
}

TEST(ExtractionPayload, IsRefusedWholeForAnyFault) {
  for (const char* faulty : {
           R"({"nodes": [{"label": "a"}]})",
           R"({"nodes": null, "edges": []})",
           R"({"nodes": [], "edges": []} x)",
           R"({"nodes": [], "nodes": [], "edges": []})",
           R"({"nodes": [{"label": "a", "kind": null, "kind": null}], "edges": []})",
           R"({"nodes": [["a"]], "edges": []})",
           R"({"nodes": ["a"], "edges": []})",
           R"({"nodes": [], "edges": [{"source": "a", "target": "b"}]})",
           R"({"nodes": [], "edges": [{"source": "a", "target": "b", "relation": "r", "confidence": "1"}]})",
       }) {
    EXPECT_FALSE(graph::read_payload(faulty)) << faulty;
  }
}

}  // namespace
}  // namespace test
