/*
 * Feeds raw model answers to the function that cuts out the JSON block and to the one that turns
 * an answer into nodes, edges and an optional fault text. The cases show that a fault comes beside
 * the entries that could still be read, not in place of them.
 */
#include "knowledge/extraction_payload.h"

#include "support/testing.h"

namespace test {
namespace {

TEST(ExtractionPayload, IsCutOutOfTheAnswer) {
  // The first closed fence wins, and a lower-case json tag is dropped where "JSON" stays. With no
  // closed fence the block runs from the first { to the last }; where that gives no span, as in "
  // } { ", the trimmed answer comes back.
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
    "edges": [{"source": "a", "target": "b", "relation": ""}, ["b", "a", "r", "t", 7]]})");
  EXPECT_EQ(payload.fault, std::nullopt);
  ASSERT_THAT(payload.nodes, SizeIs(2));
  ASSERT_THAT(payload.edges, SizeIs(2));
  EXPECT_EQ(payload.nodes[0].label, " a ");
  EXPECT_EQ(payload.nodes[1].kind, "Odd");
  EXPECT_EQ(payload.edges[0].confidence, std::nullopt);
  // The fifth place of an array edge is its confidence, handed on as read: 7 is not brought down
  // to 1 here.
  EXPECT_EQ(payload.edges[1].confidence, 7.0);
}

TEST(ExtractionPayload, ReportsEachFaultAndKeepsWhatCouldBeRead) {
  struct Case {
    const char* answer;
    size_t nodes;
    size_t edges;
    const char* fault;
  };
  // With several unreadable entries the fault shows the first and counts the rest: two bad nodes
  // of three give nodes[0] and "외 1건".
  const Case cases[] = {
      {R"({"nodes": [{"label": "a"}]})", 1, 0, "edges 이(가) 목록이 아닙니다 (null)"},
      {R"({"nodes": null, "edges": [["a", "b", "r", null, null]]})", 0, 1, "nodes 이(가) 목록이 아닙니다"},
      {R"({"nodes": {"label": "a"}, "edges": []})", 0, 0, "nodes 이(가) 목록이 아닙니다 ({\"label\":\"a\"})"},
      {R"({"nodes": [], "edges": []} x)", 0, 0, "AI 응답을 JSON 으로 읽지 못했습니다 (trailing characters"},
      {"Sorry, no JSON", 0, 0, "JSON 으로 읽지 못했습니다 (expected value at line 1 column 1): Sorry"},
      {R"({"nodes": [{"label": "a"}], "nodes": [], "edges": []})", 0, 0,
       "nodes 이(가) 목록이 아닙니다 (두 번 나옴)"},
      {R"({"nodes": [{"label": "a", "kind": null, "kind": null}, {"label": "b"}], "edges": []})", 1, 0,
       "nodes[0] 을(를) 읽지 못했습니다: {\"kind\":false,\"label\":\"a\"}"},
      {R"({"nodes": [["a"], {"kind": "x"}, {"label": "c"}], "edges": []})", 1, 0,
       "nodes[0] 을(를) 읽지 못했습니다: [\"a\"] 외 1건"},
      {R"({"nodes": [], "edges": [{"source": null, "target": "b", "relation": "r"}, ["a", "b", "r", null, 1]]})",
       0, 1, "edges[0] 을(를) 읽지 못했습니다"},
      {R"({"nodes": [], "edges": [{"source": "a", "target": "b", "relation": "r", "confidence": "1"}]})", 0,
       0, "edges[0] 을(를) 읽지 못했습니다"},
      {R"({"nodes": [{"label": "a"}, {"label": "b"}], "edges": [{"source": "a", "target": "b", "rel)", 2, 0,
       "응답이 중간에 끊겼습니다 (89자)"},
      {R"({"nodes": [{"label": "a"}, {"lab)", 1, 0, "응답이 중간에 끊겼습니다"},
  };
  for (const Case& test : cases) {
    const graph::ExtractPayload payload = graph::read_payload(test.answer);
    EXPECT_THAT(payload.nodes, SizeIs(test.nodes)) << test.answer;
    EXPECT_THAT(payload.edges, SizeIs(test.edges)) << test.answer;
    // A missing fault becomes "none", so the check fails with a readable text.
    EXPECT_THAT(payload.fault.value_or("none"), HasSubstr(test.fault)) << test.answer;
  }
  const graph::ExtractPayload cleaned =
      graph::read_payload(R"({"nodes": [{"label": "a\u0000b\nc"}], "edges": []})");
  // The NUL is dropped, while the line break becomes a space.
  EXPECT_EQ(cleaned.nodes.at(0).label, "ab c");
}

}  // namespace
}  // namespace test
