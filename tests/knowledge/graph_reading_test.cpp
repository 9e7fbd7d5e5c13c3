/*
 * Checks the commands that read a stored graph: counts, lists, paths, neighbours, questions,
 * explanations, exports and the context given to a draft. The fixture writes a small graph to disk
 * before a driver starts, and the tests compare the answers, and often the prompt that reached the
 * peer, with it. Some tests open the store in their own process, to change records directly or to
 * read from several threads. The later ones cover the lean form of the graph that one run keeps
 * for the next, and records that are unusual in form or size.
 */
#include <atomic>
#include <thread>

#include "fixture.h"
#include "knowledge/graph_context.h"
#include "knowledge/graph_overview.h"
#include "store/store.h"

namespace test {
namespace {

using testing::UnorderedElementsAre;

/// Each of the best-connected keywords as "id degree".
std::vector<std::string> degrees_of(const Json& stats) {
  std::vector<std::string> degrees;
  for (const Json& node : stats["topNodes"])
    degrees.push_back(fmt::format("{} {}", json::text_or(node, "id"), node["degree"].dump()));
  return degrees;
}

class GraphReading : public KnowledgeTest {
 protected:
  // The spaces around the answer are deliberate test data: the commands hand the model's text on
  // untrimmed.
  GraphReading() : KnowledgeTest([](const ChatCall&) { return chat_text(" 답 "); }) {}

  void SetUp() override {
    KnowledgeTest::SetUp();
    // A record without scopes counts as internal. So the internal scope has four keywords, plate,
    // laser, days and alone, while ks, ours and theirs lie outside it.
    write_collection("corpusGraphNodes", R"([
      {"id": "plate", "label": "철판", "kind": "material", "scopes": ["internal", "public", "customer:c1", "customer:c2"]},
      {"id": "laser", "label": "Laser Cut", "kind": "process"},
      {"id": "days", "label": "납기 5일", "kind": "delivery"},
      {"id": "alone", "label": "철판 가공비", "kind": "price"},
      {"id": "ks", "label": "KS 규격", "scopes": ["public"]},
      {"id": "ours", "label": "한빛 단가", "scopes": ["customer:c1"]},
      {"id": "theirs", "label": "경쟁사 단가", "scopes": ["customer:c2"]}])");
    // The target of e3 has no keyword. Readers must cope with such an edge and show its end as
    // "?".
    write_collection("corpusGraphEdges", R"([
      {"id": "e1", "sourceId": "laser", "targetId": "days", "relation": "소요", "tag": "INFERRED", "confidence": 0.6},
      {"id": "e2", "sourceId": "plate", "targetId": "laser", "relation": "가공"},
      {"id": "e3", "sourceId": "laser", "targetId": "gone"},
      {"id": "e4", "sourceId": "plate", "targetId": "ks", "relation": "따름", "scopes": ["public"]},
      {"id": "e5", "sourceId": "plate", "targetId": "ours", "relation": "적용", "scopes": ["customer:c1"]},
      {"id": "e6", "sourceId": "plate", "targetId": "theirs", "relation": "적용", "scopes": ["customer:c2"]}])");
  }

  /// One keyword, "중심", with a hundred others around it.
  static void write_star() {
    // The extra pair of braces makes this an array holding one object. Without it, nodes would be
    // an object and the push_back below would fail.
    Json nodes = {{{"id", "hub"}, {"label", "중심"}}};
    Json edges;
    for (int n = 0; n < 100; ++n) {
      nodes.push_back({{"id", std::to_string(n)}, {"label", fmt::format("부품{}", n)}});
      edges.push_back({{"sourceId", "hub"}, {"targetId", std::to_string(n)}});
    }
    write_collection("corpusGraphNodes", json::compact(nodes));
    write_collection("corpusGraphEdges", json::compact(edges));
  }
};

TEST_F(GraphReading, CountsAndListsOneScope) {
  Driver app;
  Json stats = app.ok("graph_stats", {{"scope", "internal"}});
  // laser has three relations, the one to the missing keyword included. "철판 가공비" has none and is
  // not listed.
  EXPECT_THAT(each(stats["topNodes"], "degree"), ElementsAre(3, 1, 1));
  stats["topNodes"] = stats["topNodes"][0];
  EXPECT_EQ(stats, R"({"nodes": 4, "edges": 3, "edgesByTag": {"EXTRACTED": 2, "INFERRED": 1},
    "topNodes": {"id": "laser", "label": "Laser Cut", "kind": "process", "degree": 3}})"_json);

  const auto listed = [&](const Json& args) { return each(app.ok("graph_list_nodes", args), "id"); };
  // The search text is trimmed, compared without regard to case, and matched against the kind too:
  // "pr" finds process and price.
  EXPECT_THAT(listed({{"search", " PR "}}), ElementsAre("laser", "alone"));
  EXPECT_THAT(listed({{"search", "ks"}}), ElementsAre("ks"));
  EXPECT_THAT(listed({{"scope", "customer:c1"}}), ElementsAre("plate", "ours"));
  EXPECT_THAT(listed({{"limit", 1}}), ElementsAre("plate"));
  // An empty scope is a scope that no record has, not the absence of a filter.
  EXPECT_THAT(listed({{"scope", ""}}), IsEmpty());
}

TEST_F(GraphReading, SeesAClearAtOnce) {
  write_collection("graphProcessed", R"([{"id": "m1", "chunkId": "k1"}])");
  Driver app;
  EXPECT_EQ(app.ok("graph_stats")["nodes"], 7);
  {
    // The marks and the edges go first, and stay gone: no edge is left without its keywords.
    const BlockedWrites blocked(collection_file("corpusGraphNodes"));
    app.error("graph_clear");
    EXPECT_THAT(read_collection("corpusGraphNodes"), SizeIs(7));
    EXPECT_THAT(read_collection("corpusGraphEdges"), IsEmpty());
    EXPECT_THAT(app.audit(), IsEmpty());
  }
  // The failed clear had already removed the edges and marks, so this one reports only the seven
  // keywords that were left.
  EXPECT_EQ(app.ok("graph_clear"), R"({"nodes": 7, "edges": 0, "processedCleared": 0})"_json);
  EXPECT_EQ(app.ok("graph_stats"), R"({"nodes": 0, "edges": 0, "edgesByTag": {}, "topNodes": []})"_json);
  EXPECT_THAT(app.audit(), ElementsAre(StartsWith("audit.graph CLEAR: 지식맵 전체 초기화")));
}

TEST_F(GraphReading, WalksEdgesInEitherDirection) {
  Driver app;
  const auto ends = [](const char* source, const char* target, Json scope = nullptr) {
    return Json{{"source", source}, {"target", target}, {"scope", scope}};
  };
  // Both labels match despite case and extra spaces. The path goes against e1 from days to laser,
  // against e2 to plate, and along e4 to ks: three edges.
  const Json path = app.ok("graph_path", ends("납기  5일", " ks 규격"));
  EXPECT_EQ(path["length"], 3);
  EXPECT_THAT(each(path["nodes"], "id"), ElementsAre("days", "laser", "plate", "ks"));
  EXPECT_EQ(app.ok("graph_path", ends("철판", "철판"))["length"], 0);
  // Two known keywords without a connection are a normal answer, with the names as they were
  // given. An unknown keyword is an error, and the source is checked first.
  EXPECT_EQ(app.ok("graph_path", ends("철판 ", "철판 가공비")),
            R"({"found": false, "source": "철판 ", "target": "철판 가공비"})"_json);
  EXPECT_EQ(app.error("graph_path", ends("철판", "KS 규격", "internal")), "타겟 키워드 없음: KS 규격");
  EXPECT_EQ(app.error("graph_path", ends("가", "나")), "소스 키워드 없음: 가");
}

TEST_F(GraphReading, AnswersFromWhatTheSeedsReachInOnePass) {
  Driver app;
  const Json answer = app.ok("graph_query", {{"question", " 철판은 어때요? "}, {"scope", "internal"}});
  // The edges are passed once, in stored order. e1 comes before laser has been reached and is left
  // out; e2 leads from the seed plate to laser; e3 comes after that and is taken.
  EXPECT_EQ(llm.last_call().user(),
            "질문: 철판은 어때요?\n\n[관련 서브지식맵]\n- 철판 --[가공]--> Laser Cut  (EXTRACTED)\n- Laser "
            "Cut --[]--> ?  (EXTRACTED)\n");
  EXPECT_EQ(answer["answer"], " 답 ");
  EXPECT_EQ(answer["fallback"], false);
  EXPECT_THAT(each(answer["seeds"], "id"), ElementsAre("plate", "alone"));
  EXPECT_EQ(answer["edges"][1],
            R"({"sourceId": "laser", "sourceLabel": "Laser Cut", "targetId": "gone", "targetLabel": "?",
    "relation": null, "tag": null, "confidence": null, "count": 1})"_json);

  EXPECT_EQ(app.error("graph_query", {{"question", " "}}), "질문이 비어있습니다.");
  // No keyword lies in this scope, so a short answer of two fields is given without asking the
  // model, and the call count stays at 1.
  EXPECT_THAT(app.ok("graph_query", {{"question", "철판"}, {"scope", "customer:c9"}}), SizeIs(2));
  EXPECT_THAT(llm.calls(), SizeIs(1));
  llm.will_answer(chat_error(500, "점검 중"));
  EXPECT_THAT(app.error("graph_query", {{"question", "철판"}}), HasSubstr("점검 중"));
}

TEST_F(GraphReading, FallsBackOnTheBestConnectedAndBoundsWhatItSends) {
  write_star();
  Driver app;
  // A hundred keywords match, but no more than 20 become seeds.
  EXPECT_THAT(app.ok("graph_query", {{"question", "부품"}})["seeds"], SizeIs(20));

  const Json answer = app.ok("graph_query", {{"question", "?!"}});
  // The question holds no word to search for, so the best-connected keywords serve as seeds: the
  // hub, then keywords of equal degree in stored order, which puts id 13 in the fifteenth place.
  EXPECT_EQ(answer["fallback"], true);
  EXPECT_THAT(answer["seeds"], SizeIs(15));
  EXPECT_EQ(answer["seeds"][14]["id"], "13");
  // The answer lists 40 edges but reports the 100 it found. The prompt has a limit of its own: it
  // ends with 부품79 and a note.
  EXPECT_THAT(answer["edges"], SizeIs(40));
  EXPECT_EQ(answer["edgesUsed"], 100);
  EXPECT_THAT(llm.last_call().user(), HasSubstr("부품79  (EXTRACTED)\n\n\n※ 주: "));

  ASSERT_TRUE(store::init());
  // With a limit of 6 the hub's relations run to 부품17, which is 18 of them, while 부품 ends at 부품5,
  // one relation for each of six keywords. A limit of 0, or no match, gives no context at all and
  // not an empty text.
  EXPECT_THAT(graph::scoped_prompt_context("중심", std::nullopt, 6).value(), EndsWith("부품17  (EXTRACTED)"));
  EXPECT_THAT(graph::scoped_prompt_context("부품", std::nullopt, 6).value(), EndsWith("부품5  (EXTRACTED)"));
  EXPECT_EQ(graph::scoped_prompt_context("중심", std::nullopt, 0), std::nullopt);
  EXPECT_EQ(graph::scoped_prompt_context("볼트", std::nullopt, 6), std::nullopt);
}

TEST_F(GraphReading, AnswersEachViewWithOnePageOfWhatItHas) {
  write_star();
  Json edges = read_collection("corpusGraphEdges");
  // The same relation is stored twice, which is one fact with a count of 2. It raises the degree
  // of 부품7 and 부품8 to 2, above the other keywords around the hub.
  edges.push_back({{"sourceId", "7"}, {"targetId", "8"}, {"relation", "맞물림"}});
  edges.push_back({{"sourceId", "7"}, {"targetId", "8"}, {"relation", "맞물림"}});
  write_collection("corpusGraphEdges", json::compact(edges));
  Driver app;

  const Json map = app.ok("graph_map", {{"limit", 3}});
  EXPECT_THAT(each(map["nodes"], "label"), ElementsAre("중심", "부품7", "부품8"));
  EXPECT_THAT(each(map["nodes"], "degree"), ElementsAre(100, 2, 2));
  // Only relations between two keywords of the page are given: hub to 7, hub to 8, and 7 to 8.
  EXPECT_THAT(each(map["edges"], "targetId"), ElementsAre("7", "8", "8"));
  EXPECT_THAT(each(map["edges"], "count"), ElementsAre(1, 1, 2));
  EXPECT_EQ(map["total"], 101);
  // Facts are counted here, not edges: 102 edges state 100 + 1 facts.
  EXPECT_EQ(map["relationsInScope"], 101);
  EXPECT_EQ(map["kinds"], R"({"other": 101})"_json);

  const auto page = [&](const Json& args) { return app.ok("graph_map", args); };
  EXPECT_THAT(each(page({{"search", "부품9"}, {"limit", 5}})["nodes"], "label"),
              ElementsAre("부품9", "부품90", "부품91", "부품92", "부품93"));
  // Eleven labels match, 부품9 and 부품90 to 부품99, so offset 10 leaves just the last.
  EXPECT_EQ(page({{"search", "부품9"}, {"offset", 10}, {"limit", 5}})["nodes"][0]["label"], "부품99");
  EXPECT_EQ(page({{"search", "부품9"}})["total"], 11);
  const Json no_kind = page({{"kinds", Json::array({"person"})}});
  EXPECT_EQ(no_kind["total"], 0);
  // The counts by kind ignore the kind filter, so they still cover the whole scope when nothing
  // matches.
  EXPECT_EQ(no_kind["kinds"], R"({"other": 101})"_json);

  const auto neighbours = [&](const Json& args) { return app.ok("graph_neighbours", args); };
  const Json first = neighbours({{"node", "중심"}});
  EXPECT_EQ(first["total"], 100);
  EXPECT_EQ(first["degree"], 100);
  EXPECT_THAT(first["relations"], SizeIs(24));
  EXPECT_THAT(each(first["relations"], "otherLabel"), testing::IsSupersetOf({"부품7", "부품8"}));
  // Neighbours come in order of their degree: 부품7 and 부품8 with 2, then the rest in stored order
  // from 부품0.
  EXPECT_EQ(first["relations"][0]["otherDegree"], 2);
  EXPECT_EQ(first["relations"][2]["otherLabel"], "부품0");
  EXPECT_THAT(neighbours({{"node", "hub"}, {"offset", 96}})["relations"], SizeIs(4));
  EXPECT_THAT(each(neighbours({{"node", "부품8"}})["relations"], "outgoing"), ElementsAre(false, false));
  EXPECT_EQ(app.error("graph_neighbours", {{"node", "볼트"}}), "키워드 없음: 볼트");

  // The explanation tells the model of the neighbours that say the most, and how many there are.
  const Json raw = app.ok("graph_explain", {{"node", "중심"}})["raw"];
  EXPECT_THAT(raw["outgoing"], SizeIs(40));
  EXPECT_EQ(raw["outgoingTotal"], 100);
  EXPECT_EQ(raw["outgoing"][0]["otherLabel"], "부품7");
}

TEST_F(GraphReading, ExplainsAKeywordFromItsNeighbours) {
  Driver app;
  const Json explained = app.ok("graph_explain", {{"node", " laser  CUT"}, {"scope", "internal"}});
  const Json& raw = explained["raw"];
  EXPECT_EQ(explained["explanation"], " 답 ");
  EXPECT_EQ(
      raw["outgoing"][0],
      R"({"otherLabel": "납기 5일", "relation": "소요", "tag": "INFERRED", "confidence": 0.6, "count": 1})"_json);
  EXPECT_THAT(each(raw["outgoing"], "otherLabel"), ElementsAre("납기 5일", "?"));
  EXPECT_THAT(each(raw["incoming"], "otherLabel"), ElementsAre("철판"));
  // The model is given exactly the data that the caller gets as raw, so the two cannot drift apart
  // unnoticed.
  EXPECT_EQ(llm.last_call().user(), "다음 키워드의 주변 지식맵를 요약하세요.\n" + json::pretty(raw));

  // A keyword can be named by its id as well as its label. In the internal scope ks does not
  // exist, so there it is an unknown keyword.
  EXPECT_EQ(app.ok("graph_explain", {{"node", "ks"}})["raw"]["node"]["label"], "KS 규격");
  EXPECT_EQ(app.error("graph_explain", {{"node", "ks"}, {"scope", "internal"}}), "키워드 없음: ks");
}

TEST_F(GraphReading, GivesADraftBothBlocksButNoOtherCustomersScope) {
  write_collection("customers", R"([{"id": "c1", "name": "한빛상사"}])");
  llm.will_answer(chat_json({{"title", "견적"}, {"items", Json::array()}}));
  Driver app;
  app.ok("corpus_import_text", import_args("메모", "재고", "철판 재고는 40장"));
  app.ok("quotation_draft", {{"opts", {{"requestText", "철판으로 열 장"}, {"customerId", "c1"}}}});

  const std::string prompt = llm.last_call().user();
  EXPECT_THAT(prompt, HasSubstr("### 자료 1 · 재고 ([shared] 재고)\n철판 재고는 40장\n"));
  EXPECT_THAT(prompt, HasSubstr("[지식맵 맥락 — 범위별 관련 키워드/연결]\n\n"
                                "### 🏪 이 고객사 특화 맥락\n- 철판 ─[적용]→ 한빛 단가  (EXTRACTED)\n\n"
                                "### 🏢 회사 내부 맥락\n- 철판 ─[가공]→ Laser Cut  (EXTRACTED)\n\n"
                                "### 📖 공개 지식 맥락\n- 철판 ─[따름]→ KS 규격  (EXTRACTED)"));
  // 철판 also belongs to customer:c2, and e6 joins it to 경쟁사 단가. A draft for c1 finds 철판 itself and
  // still must not follow that edge.
  EXPECT_THAT(prompt, Not(HasSubstr("경쟁사")));
}

// Every version of a quotation that the build reads adds the same edges once more.
TEST_F(GraphReading, TellsEveryReaderEachFactOnceWithHowOftenItIsStated) {
  Json edges = read_collection("corpusGraphEdges");
  for (const char* id : {"e2-v2", "e2-v3"})
    edges.push_back({{"id", id}, {"sourceId", "plate"}, {"targetId", "laser"}, {"relation", "가공"}});
  // This copy lacks the confidence of e1 and is still the same fact, since the ends, relation and
  // tag agree.
  edges.push_back({{"id", "e1-v2"},
                   {"sourceId", "laser"},
                   {"targetId", "days"},
                   {"relation", "소요"},
                   {"tag", "INFERRED"}});
  write_collection("corpusGraphEdges", json::compact(edges));
  write_collection("customers", R"([{"id": "c1", "name": "한빛상사"}])");
  Driver app;

  const Json answer = app.ok("graph_query", {{"question", "철판"}, {"scope", "internal"}});
  EXPECT_EQ(llm.last_call().user(),
            "질문: 철판\n\n[관련 서브지식맵]\n- 철판 --[가공]--> Laser Cut  (EXTRACTED, ×3)\n"
            "- Laser Cut --[]--> ?  (EXTRACTED)\n- Laser Cut --[소요]--> 납기 5일  (INFERRED)\n");
  // 소요 counts 1 here and 2 in the explanation below. The query passes e1 before it has reached
  // laser and catches only e1-v2, while the explanation looks at all edges of the keyword.
  EXPECT_THAT(each(answer["edges"], "count"), ElementsAre(3, 1, 1));
  EXPECT_EQ(answer["edgesUsed"], 3);

  const Json raw = app.ok("graph_explain", {{"node", "Laser Cut"}, {"scope", "internal"}})["raw"];
  EXPECT_EQ(raw["incoming"], R"([{"otherLabel": "철판", "relation": "가공", "tag": null, "confidence": null,
    "count": 3}])"_json);
  EXPECT_THAT(each(raw["outgoing"], "count"), ElementsAre(2, 1));
  EXPECT_EQ(llm.last_call().user(), "다음 키워드의 주변 지식맵를 요약하세요.\n" + json::pretty(raw));
  // Repeated edges do not raise a degree: it counts different facts.
  EXPECT_THAT(each(app.ok("graph_stats", {{"scope", "internal"}})["topNodes"], "degree"),
              ElementsAre(3, 1, 1));

  llm.will_answer(chat_json({{"title", "견적"}, {"items", Json::array()}}));
  app.ok("quotation_draft", {{"opts", {{"requestText", "철판으로 열 장"}, {"customerId", "c1"}}}});
  EXPECT_THAT(llm.last_call().user(),
              HasSubstr("### 🏢 회사 내부 맥락\n- 철판 ─[가공]→ Laser Cut  (EXTRACTED, ×3)\n\n### 📖"));
  // The merging is done by the readers alone; the stored edges stay as they were written.
  EXPECT_EQ(read_collection("corpusGraphEdges"), edges);
}

TEST_F(GraphReading, CountsTheFactsOfEdgesThatABuildAdds) {
  Driver app;
  // This first read comes before the build in the same driver, so the counts below must follow
  // edges that are added to a graph already in use.
  EXPECT_THAT(degrees_of(app.ok("graph_stats")),
              UnorderedElementsAre("plate 4", "laser 3", "days 1", "ks 1", "ours 1", "theirs 1"));

  app.ok("corpus_import_text",
         import_args("메모", "공정", "철판은 레이저로 자르고, 자르는 데 닷새가 걸린다"));
  llm.will_answer(chat_json({{"nodes", Json::array()},
                             {"edges",
                              {{{"source", "철판"}, {"target", "laser cut"}, {"relation", "가공"}},
                               {{"source", "납기 5일"}, {"target", "Laser Cut"}, {"relation", "소요"}}}}}));
  EXPECT_EQ(app.ok("graph_build")["edgesAdded"], 2);
  const Json stats = app.ok("graph_stats");
  EXPECT_EQ(stats["edges"], 8);
  // The first edge states a fact once more, the second a new one: the other way round.
  EXPECT_THAT(degrees_of(stats),
              UnorderedElementsAre("plate 4", "laser 4", "days 2", "ks 1", "ours 1", "theirs 1"));
}

// No command renames a keyword, so this test changes the store itself, in the process that reads it.
TEST_F(GraphReading, CountsTheFactsOfNodesAndEdgesAsTheyAreNow) {
  ASSERT_TRUE(store::init());
  const auto degrees = [](const graph::ScopeFilter& scope) { return degrees_of(graph::stats(scope)); };
  EXPECT_THAT(degrees(std::nullopt),
              UnorderedElementsAre("plate 4", "laser 3", "days 1", "ks 1", "ours 1", "theirs 1"));
  EXPECT_THAT(degrees("internal"), UnorderedElementsAre("laser 3", "plate 1", "days 1"));

  // In the company's scope both ends are nodes it lacks, "?" alike, so the two edges state one fact there.
  for (const char* target : {"ks", "ours"})
    ASSERT_TRUE(store::insert(store::GRAPH_EDGES,
                              {{"sourceId", "plate"}, {"targetId", target}, {"relation", "따름"}}));
  EXPECT_THAT(degrees("internal"), UnorderedElementsAre("laser 3", "plate 2", "days 1"));
  // Without a scope the two new edges differ. plate to ks repeats e4 and changes nothing; plate to
  // ours is a new relation beside e5, which raises plate to 5 and ours to 2.
  EXPECT_THAT(degrees(std::nullopt),
              UnorderedElementsAre("plate 5", "laser 3", "days 1", "ks 1", "ours 2", "theirs 1"));

  // Now "plate" applies to two nodes of one label, which is one fact.
  ASSERT_TRUE(store::update(store::GRAPH_NODES, "ours", {{"label", "경쟁사 단가"}}));
  // e5 and e6 now read the same, so plate falls from 5 to 4. The shared fact is counted for the
  // node of the earlier edge, ours, and theirs has none left and drops out.
  EXPECT_THAT(degrees(std::nullopt), UnorderedElementsAre("plate 4", "laser 3", "days 1", "ks 1", "ours 2"));
}

// Readers in several threads, and of several scopes, each see one state of the graph, with every edge's
// fact counted once: the star's hub is joined to each keyword by a fact of its own.
TEST_F(GraphReading, CountsTheFactsOfOneStateInEveryThread) {
  write_star();
  ASSERT_TRUE(store::init());
  std::atomic<bool> writing = true;
  const auto read = [&](graph::ScopeFilter scope) {
    for (bool last = false; !last;) {
      // The flag is read before the statistics, so each reader makes one more full pass after the
      // last write.
      last = !writing;
      const Json stats = graph::stats(scope);
      ASSERT_EQ(stats["topNodes"][0]["id"], "hub");
      ASSERT_EQ(stats["topNodes"][0]["degree"], stats["edges"]);
      // A keyword is inserted before its edge, and the hub adds one more, so any single state has
      // more nodes than edges. Mixing nodes of one state with edges of a later one could break
      // this.
      ASSERT_GT(stats["nodes"].get<int>(), stats["edges"].get<int>());
    }
  };
  std::vector<std::jthread> readers;
  for (const graph::ScopeFilter& scope : {graph::ScopeFilter(), graph::ScopeFilter("internal")}) {
    readers.emplace_back(read, scope);
    readers.emplace_back(read, scope);
  }
  for (int n = 100; n < 150; ++n) {
    const std::string id = std::to_string(n);
    ASSERT_TRUE(store::insert(store::GRAPH_NODES, {{"id", id}, {"label", fmt::format("부품{}", n)}}));
    ASSERT_TRUE(store::insert(store::GRAPH_EDGES, {{"sourceId", "hub"}, {"targetId", id}}));
  }
  // The flag must be cleared first: destroying the jthreads joins them, and the readers run until
  // they see it.
  writing = false;
  readers.clear();
  EXPECT_EQ(graph::stats("internal")["topNodes"][0]["degree"], 150);
}

// A start reads the graph from the lean form that the run before kept, for as long as the two files hold the
// bytes that it was made from: whoever writes them, whatever else the file holds.
TEST_F(GraphReading, ReadsWhatTheLastRunKeptOnlyWhileTheFilesAreAsItFoundThem) {
  const fs::path kept = kept_graph_file();
  const auto views = [](Driver& app) {
    return Json{app.ok("graph_stats"),
                app.ok("graph_stats", {{"scope", "internal"}}),
                app.ok("graph_map", {{"limit", 4}}),
                app.ok("graph_list_nodes", {{"search", "철판"}}),
                app.ok("graph_neighbours", {{"node", "철판"}}),
                app.ok("graph_path", {{"source", "납기 5일"}, {"target", "KS 규격"}})};
  };
  const auto started = [&](bool from_kept) {
    Driver app;
    Json seen = views(app);
    app.finish();
    // The trace tells which way the graph was read. The answers alone could not, as both ways must
    // give the same ones.
    EXPECT_EQ(app.trace().find("graph read from its lean form") != std::string::npos, from_kept);
    return seen;
  };

  const Json first = started(false);
  ASSERT_TRUE(fs::exists(kept));
  EXPECT_EQ(started(true), first);

  // Another program gives a keyword another label of the same length.
  std::string nodes = read_file(collection_file("corpusGraphNodes"));
  // The new label has as many bytes as the old one, so the file keeps its size and the change
  // shows in its content alone.
  nodes.replace(nodes.find("철판 가공비"), std::string_view("철판 가공비").size(), "철판 도색비");
  write_file(collection_file("corpusGraphNodes"), nodes);
  const Json relabelled = started(false);
  EXPECT_THAT(each(relabelled[3], "label"), ElementsAre("철판", "철판 도색비"));
  EXPECT_EQ(started(true), relabelled);

  // A kept file that is damaged anywhere, or cut short, is made again.
  for (const auto damage : {+[](std::string& bytes) { bytes[bytes.size() / 2] ^= 1; },
                            +[](std::string& bytes) { bytes.resize(bytes.size() - 9); },
                            +[](std::string& bytes) { bytes.resize(20); }}) {
    // The start that finds the damage makes the kept file anew, so the next round damages a good
    // one again.
    std::string bytes = read_file(kept);
    damage(bytes);
    write_file(kept, bytes);
    EXPECT_EQ(started(false), relabelled);
    EXPECT_EQ(started(true), relabelled);
  }

  // What a change takes away is in no file once it is answered.
  Driver app;
  EXPECT_EQ(app.ok("graph_stats")["nodes"], 7);
  app.ok("graph_clear");
  // The kept form is gone as soon as the clear is answered, not just at the next start, so the
  // removed keywords do not linger there.
  EXPECT_FALSE(fs::exists(kept));
  EXPECT_EQ(app.ok("graph_stats")["nodes"], 0);
  app.finish();
  Driver again;
  EXPECT_EQ(again.ok("graph_stats")["nodes"], 0);
}

// A start reads each record straight from the file's text, and must take from it what its value says.
TEST_F(GraphReading, TakesFromEachRecordWhatItsValueSays) {
  // The records hold escapes in values and in a name, a repeated name, an id that is a number,
  // scopes that are no list, and a number too large for an integer.
  write_collection("corpusGraphNodes", R"([
    {"label": "\u00e9\uD83D\uDE00 \/ 강판", "id": "esc", "kind": "material", "scopes": ["internal", 3]},
    {"id": "twice", "label": "처음", "label": "나중", "kind": "price"},
    {"\u0069d": "escaped-key", "label": "열쇠"},
    {"id": 7, "label": "숫자 id"},
    {"id": "lone-scope", "label": "범위", "scopes": "public"},
    {"id": "big", "label": "큰 수", "n": 184467440737095516150, "z": -0, "w": 1E2, "scopes": ["public"]}])");
  write_collection("corpusGraphEdges", R"([
    {"targetId": "twice", "sourceId": "esc", "relation": "가공", "tag": "INFERRED", "confidence": 1},
    {"sourceId": "esc", "targetId": "big", "relation": "\uAC00\uACF5", "confidence": "0.5", "tag": 3,
     "scopes": ["public", "internal"]},
    {"sourceId": "esc", "targetId": "escaped-key", "confidence": -2.5E-1}])");
  Driver app;
  EXPECT_EQ(app.ok("graph_list_nodes"), read_collection("corpusGraphNodes"));
  const auto listed = [&](const Json& args) { return each(app.ok("graph_list_nodes", args), "id"); };
  // Of a repeated name the last value counts, for the search as for the listing.
  EXPECT_THAT(listed({{"search", "나중"}}), ElementsAre("twice"));
  EXPECT_THAT(listed({{"search", "처음"}}), IsEmpty());
  EXPECT_THAT(listed({{"search", "열쇠"}}), ElementsAre("escaped-key"));
  EXPECT_THAT(listed({{"search", "é😀 / 강"}}), ElementsAre("esc"));
  // lone-scope has the text "public" where a list belongs, and that does not put it in the public
  // scope.
  EXPECT_THAT(listed({{"scope", "public"}}), ElementsAre("big"));

  const Json raw = app.ok("graph_explain", {{"node", "esc"}})["raw"];
  EXPECT_EQ(raw["node"]["kind"], "material");
  // Values of the wrong type read as null: the confidence "0.5" is a text and the tag 3 a number.
  // The escaped relation equals the plain 가공.
  EXPECT_THAT(
      raw["outgoing"],
      UnorderedElementsAre(
          R"({"otherLabel": "나중", "relation": "가공", "tag": "INFERRED", "confidence": 1.0, "count": 1})"_json,
          R"({"otherLabel": "큰 수", "relation": "가공", "tag": null, "confidence": null, "count": 1})"_json,
          R"({"otherLabel": "열쇠", "relation": null, "tag": null, "confidence": -0.25, "count": 1})"_json));
  EXPECT_EQ(app.ok("graph_stats", {{"scope", "public"}})["edges"], 1);
  // The edge whose tag is a number counts as EXTRACTED, like the one without a tag.
  EXPECT_EQ(app.ok("graph_stats")["edgesByTag"], R"({"EXTRACTED": 2, "INFERRED": 1})"_json);
  app.finish();

  // One record that does not parse leaves the file as the store reads a damaged one: empty.
  std::string edges = read_file(collection_file("corpusGraphEdges"));
  // An exponent without digits is not valid JSON. It costs the whole edges file, while the six
  // keywords, in a file of their own, are still read.
  edges.replace(edges.find("-2.5E-1"), 7, "-2.5E-");
  write_file(collection_file("corpusGraphEdges"), edges);
  Driver again;
  const Json stats = again.ok("graph_stats");
  EXPECT_EQ(stats["nodes"], 6);
  EXPECT_EQ(stats["edges"], 0);
}

TEST_F(GraphReading, ListsKeywordsOfAnySizeAsTheyAreStored) {
  // The long record stands between short ones, so the records after it show whether reading finds
  // its place again. Without a limit all 52 are listed.
  Json nodes = {{{"id", "before"}, {"label", "앞"}, {"scopes", {"internal"}}},
                {{"id", "long"}, {"label", "긴 기록"}, {"note", std::string(300'000, 'x')}}};
  for (int n = 0; n < 50; ++n)
    nodes.push_back({{"id", std::to_string(n)}, {"label", fmt::format("뒤{}", n)}});
  write_collection("corpusGraphNodes", json::compact(nodes));
  write_collection("corpusGraphEdges", "[]");
  Driver app;
  EXPECT_EQ(app.ok("graph_list_nodes"), read_collection("corpusGraphNodes"));
}

TEST_F(GraphReading, ExportsTheWholeGraphAsItIsStored) {
  write_collection("corpusGraphNodes", R"([{"id": "n", "label": "<a> & \"b's\u0001\"", "scopes": []}])");
  write_collection("corpusGraphEdges", R"([{"sourceId": "n", "targetId": "gone"}])");
  Driver app;
  const Json exported = app.ok("graph_export_json");
  EXPECT_EQ(exported["nodes"], read_collection("corpusGraphNodes"));
  EXPECT_EQ(exported["edges"], read_collection("corpusGraphEdges"));
  // GraphML drops the control character and escapes the markup, where the JSON export keeps the
  // record as stored. Missing values are filled in as "other", an empty relation and EXTRACTED,
  // and the edge to the missing keyword is exported too.
  EXPECT_THAT(app.ok("graph_export_graphml").get<std::string>(), EndsWith(R"(
<graph edgedefault="undirected">
<node id="n"><data key="label">&lt;a&gt; &amp; &quot;b's&quot;</data><data key="kind">other</data></node>
<edge source="n" target="gone"><data key="relation"></data><data key="tag">EXTRACTED</data></edge>
</graph></graphml>
)"));
}

}  // namespace
}  // namespace test
