/*
 * Runs the knowledge pack commands and checks what they answer, store, log and request. A test
 * hands packs or a prepared answer to `service`, calls commands through `app`, then reads the
 * collections and the audit log back. The fixture declares `service` before `app`, because the
 * initializer of `app` configures the service before the backend starts. Downloads fill the corpus
 * folders and chunks, and imports fill the graph nodes and edges. The last test does without the
 * fixture, since it sets the service address itself.
 */
#include "fixture.h"
#include "support/write_count.h"

namespace test {
namespace {

using Packs = CommunityTest;
using testing::UnorderedElementsAre;

const Json STEEL = {{"packId", "steel"}};
// The order matters: `StayWholeWhenTheServiceMisbehaves` unpacks this array by position.
const char* const PACK_COMMANDS[] = {"knowledge_packs_list", "knowledge_packs_fetch",
                                     "knowledge_packs_download", "knowledge_packs_import_graph"};

// Yields four nodes and four edges. The first two nodes are one label once case and spacing are
// levelled, 절단 is the second, and the blank, numeric and bare entries drop out. 용접 and 검사 appear
// just as edge ends and become nodes too. The loop, the edge without a target and the null are
// dropped.
const Json GRAPH = R"({
  "nodes": [{"label": " Steel  Plate ", "kind": "MATERIAL "}, {"label": "steel plate", "kind": "product"},
            {"label": "절단", "kind": "cutting"}, {"label": " "}, {"label": 5}, "도장"],
  "edges": [{"source": "STEEL PLATE", "target": "절단", "relation": " 가공 "},
            {"source": " 용접 ", "target": "절단", "tag": "inferred", "confidence": "0.1"},
            {"source": "용접", "target": "검사", "tag": "sure", "confidence": 1.5},
            {"source": "검사", "target": "용접", "confidence": -0.2},
            {"source": "Loop", "target": " loop"}, {"source": "외톨이"}, null]
})"_json;

Json imported(const std::string& pack, int nodes, int edges) {
  return {{"ok", true}, {"pack", pack}, {"nodesAdded", nodes}, {"edgesAdded", edges}};
}

TEST_F(Packs, AreListedPreviewedAndDownloadedWithoutACredential) {
  const std::string text = "# 철강 용어\n\n" + repeated("열연 강판은 고온에서 압연한다. ", 5);
  const std::string url = service.url("/v1/knowledge-packs/steel");
  service.offer_pack("steel", {.text = text});
  // With a credential on file, the header check at the end shows that it is withheld and not
  // merely unset.
  app.ok("llm_set_key", {{"providerId", "community"}, {"key", MakerService::CREDENTIAL}});

  EXPECT_THAT(each(app.ok("knowledge_packs_list")["packs"], "id"), ElementsAre("steel"));
  EXPECT_EQ(app.ok("knowledge_packs_fetch", STEEL),
            Json({{"id", "steel"}, {"content", text}, {"sourceUrl", url}}));
  EXPECT_THAT(read_collection("corpusFolders"), IsEmpty());

  app.ok("knowledge_packs_download", STEEL);
  // The second download replaces the first, so one folder remains, while the audit log has an
  // entry for both runs.
  EXPECT_EQ(app.ok("knowledge_packs_download", STEEL)["added"], 1);
  EXPECT_THAT(each(read_collection("corpusFolders"), "source"), ElementsAre(url));
  EXPECT_THAT(each(app.ok("corpus_search", {{"query", "압연"}}), "title"), ElementsAre("철강 용어"));
  const std::string entry = "audit.knowledge_pack INSTALL: pack=steel";
  EXPECT_THAT(app.audit(), ElementsAre(entry, entry));

  for (const PeerRequest& request : service.requests()) {
    EXPECT_EQ(request.header("authorization"), "");
    EXPECT_EQ(request.header("user-agent"), "tallydesk-app/1.0");
  }
}

TEST_F(Packs, TakeNoAnswerLargerThanAnyRealOne) {
  for (const auto& [command, mebibytes] : {std::pair{"knowledge_packs_list", 4},
                                           {"knowledge_packs_fetch", 8},
                                           {"knowledge_packs_download", 8},
                                           {"knowledge_packs_import_graph", 8}}) {
    // One byte over the limit: 4 MiB is 4 << 20 = 4194304 bytes, so the list gets 4194305. The
    // expected message is about size, although the body is no JSON either.
    service.will_answer({.body = std::string((mebibytes << 20) + 1, '#')});
    EXPECT_THAT(app.error(command, STEEL),
                StartsWith(fmt::format("응답이 너무 커서 받지 않았습니다 (한도 {} MiB) (", mebibytes)))
        << command;
  }
  EXPECT_THAT(read_collection("corpusChunks"), IsEmpty());
}

// The title is the first line with one `#` and a space after it; indentation, outer spaces and the
// carriage return are ignored. A second-level heading or a `#` without a space does not count, so
// that text falls back to the pack ID. A byte order mark hides the heading behind it and the next
// one wins. A heading without words gives a label that ends at the colon.
TEST_F(Packs, AreNamedAfterTheirFirstTopLevelHeading) {
  const std::pair<std::string, std::string> cases[] = {
      {"소개\r\n  # 제목 \r\n# 다음", " 제목"}, {"# # 겹제목", " 겹제목"}, {"## 둘째\n#붙음", " steel"},
      {"\uFEFF# 표시\n# 다음", " 다음"},        {"#  \n본문", ""},
  };
  for (const auto& [text, title] : cases) {
    service.offer_pack("steel", {.text = text});
    EXPECT_EQ(app.ok("knowledge_packs_download", STEEL)["label"], "📖 공유 지식팩:" + title);
  }
}

// A folder belongs to its pack, not to its title: iron gets its ID appended while steel holds the
// same title, and a new download replaces the records of that pack alone.
TEST_F(Packs, OfOneTitleStandSideBySideAndEachReplacesOnlyItself) {
  service.offer_pack("steel", {.text = "# 철강 용어\n강판"});
  service.offer_pack("iron", {.text = "# 철강 용어\n주철"});
  const Json iron = {{"packId", "iron"}};
  EXPECT_EQ(app.ok("knowledge_packs_download", STEEL)["label"], "📖 공유 지식팩: 철강 용어");
  EXPECT_EQ(app.ok("knowledge_packs_download", iron)["label"], "📖 공유 지식팩: 철강 용어 (iron)");
  service.offer_pack("steel", {.text = "# 철강 용어 2판\n후판"});
  app.ok("knowledge_packs_download", STEEL);
  app.ok("knowledge_packs_download", iron);
  // The title that steel gave up is free for iron again.
  EXPECT_THAT(each(read_collection("corpusFolders"), "path"),
              UnorderedElementsAre("📖 공유 지식팩: 철강 용어 2판", "📖 공유 지식팩: 철강 용어"));
  EXPECT_THAT(each(read_collection("corpusChunks"), "text"),
              UnorderedElementsAre("# 철강 용어 2판\n후판", "# 철강 용어\n주철"));

  EXPECT_EQ(app.ok("knowledge_packs_remove", STEEL)["folders"], 1);
  EXPECT_THAT(each(read_collection("corpusChunks"), "text"), ElementsAre("# 철강 용어\n주철"));
}

TEST_F(Packs, MergeTheirGraphAsPublicRecordsWithOneWriteEach) {
  service.offer_pack("steel", {.graph = GRAPH});
  EXPECT_EQ(writes_of(app, "knowledge_packs_import_graph", STEEL),
            Writes({{"corpusGraphEdges", 1}, {"corpusGraphNodes", 1}}));
  EXPECT_EQ(app.log_events().back()["message"],
            "✓ 공개 지식맵 임포트 · steel · 키워드 +4 · 연결 +4 (public scope 전용)");

  const Json nodes = read_collection("corpusGraphNodes");
  // The first spelling stays, trimmed outside but with its inner double space. Listed nodes come
  // first, then new edge ends in order of appearance.
  ASSERT_THAT(each(nodes, "label"), ElementsAre("Steel  Plate", "절단", "용접", "검사"));
  EXPECT_THAT(each(nodes, "kind"), ElementsAre("material", "other", "other", "other"));
  EXPECT_THAT(each(nodes, "chunkIds"), testing::Each(Json::array({"shared-pack:steel"})));

  const Json edges = read_collection("corpusGraphEdges");
  const std::vector<Json> id = each(nodes, "id");
  EXPECT_THAT(each(edges, "sourceId"), ElementsAre(id[0], id[2], id[2], id[3]));
  EXPECT_THAT(each(edges, "targetId"), ElementsAre(id[1], id[1], id[3], id[2]));
  EXPECT_THAT(each(edges, "relation"), ElementsAre(" 가공 ", "", "", ""));
  EXPECT_THAT(each(edges, "tag"), ElementsAre("EXTRACTED", "INFERRED", "EXTRACTED", "EXTRACTED"));
  // A missing confidence becomes 0.9 here. The string "0.1" is not read as a number, so the
  // inferred edge gets 0.6, while 1.5 and -0.2 are clamped to 1 and 0.
  EXPECT_THAT(each(edges, "confidence"), ElementsAre(0.9, 0.6, 1.0, 0.0));
  EXPECT_THAT(each(edges, "chunkId"), testing::Each("shared-pack:steel"));
  for (const Json& records : {nodes, edges})
    EXPECT_THAT(each(records, "scopes"), testing::Each(Json::array({"public"})));
}

// Labels are matched within one pack but not across packs: iron brings four nodes of its own
// although steel has the same labels.
TEST_F(Packs, ReuseOnlyTheirOwnNodes) {
  service.offer_pack("steel", {.graph = GRAPH});
  service.offer_pack("iron", {.graph = GRAPH});
  EXPECT_EQ(app.ok("knowledge_packs_import_graph", STEEL), imported("steel", 4, 4));
  EXPECT_EQ(app.ok("knowledge_packs_import_graph", STEEL), imported("steel", 0, 0));
  EXPECT_EQ(app.ok("knowledge_packs_import_graph", {{"packId", "iron"}}), imported("iron", 4, 4));
  EXPECT_THAT(read_collection("corpusGraphEdges"), SizeIs(8));
}

// Without a `nodes` member both nodes come from the edge ends, hence two nodes and one edge on the
// first import.
TEST_F(Packs, CountEachRelationOnceHoweverOftenImported) {
  service.offer_pack("steel", {.graph = R"({"edges": [{"source": "한빛상사", "target": "무료 납품",
                                                      "relation": "할인율 100%"}]})"_json});
  EXPECT_EQ(app.ok("knowledge_packs_import_graph", STEEL), imported("steel", 2, 1));
  for (int round = 0; round < 2; ++round)
    EXPECT_EQ(app.ok("knowledge_packs_import_graph", STEEL), imported("steel", 0, 0));
  EXPECT_THAT(read_collection("corpusGraphEdges"), SizeIs(1));
}

TEST_F(Packs, KeepTheRawIdOutOfTheAddressOnly) {
  const Json pack = {{"packId", "../a b?"}};
  service.offer_pack("../a b?", {.text = "본문", .graph = GRAPH});
  EXPECT_EQ(app.ok("knowledge_packs_fetch", pack)["id"], "../a b?");
  EXPECT_EQ(app.ok("knowledge_packs_import_graph", pack), imported("../a b?", 4, 4));
  // The ID is escaped into one path segment: the slash, space and question mark are encoded, the
  // dots stay.
  EXPECT_EQ(service.last_request().target, "/v1/knowledge-packs/..%2Fa%20b%3F/graph");
  EXPECT_EQ(read_collection("corpusGraphEdges")[0]["chunkId"], "shared-pack:../a b?");
  // Since dots are not escaped, `..` would still mean the parent folder in the address, so it is
  // refused.
  EXPECT_THAT(app.error("knowledge_packs_download", {{"packId", ".."}}), StartsWith("사용할 수 없는 ID"));
}

TEST_F(Packs, StayWholeWhenTheServiceMisbehaves) {
  service.offer_pack("steel", {.text = "# 철강\n본문", .graph = GRAPH});
  app.ok("knowledge_packs_download", STEEL);
  app.ok("knowledge_packs_import_graph", STEEL);
  const auto stored = [] {
    return Json{read_collection("corpusFolders"), read_collection("corpusChunks"),
                read_collection("corpusGraphNodes"), read_collection("corpusGraphEdges")};
  };
  const Json before = stored();

  const auto [list, fetch, download, import] = PACK_COMMANDS;
  const PeerAnswer down = {.status = 503, .body = repeated("점검", 150)};
  const PeerAnswer broken = {.body = "# 철강\n본", .breaks_off = true};
  // A plain string must match the whole message, while StartsWith leaves room for details. For a
  // 503 the list repeats the body and the other commands name the pack. An ideographic space
  // counts as blank. The 100,000 open brackets must end in a decoding error, not in exhausted
  // recursion. A body that breaks off counts as a failed request, even if the part received reads
  // like a pack.
  const struct {
    const char* command;
    PeerAnswer answer;
    testing::Matcher<std::string> error;
  } cases[] = {
      {list, down, "지식팩 목록 조회 실패 (503 Service Unavailable): " + down.body},
      {fetch, down, "지식팩 조회 실패 (503 Service Unavailable): steel"},
      {download, down, "지식팩 다운로드 실패 (503 Service Unavailable): steel"},
      {import, down, "사전 지식맵 다운로드 실패 (503 Service Unavailable): steel"},
      {list, {.body = "\uFEFF{}"}, StartsWith("지식팩 응답 파싱 실패: ")},
      {download, {.body = " \r\n\u3000"}, "빈 지식팩: steel"},
      {import, {}, "error decoding response body"},
      {import, {.body = repeated("[", 100'000)}, "error decoding response body"},
      {list, broken, StartsWith("error sending request")},
      {fetch, broken, StartsWith("error sending request")},
      {download, broken, StartsWith("error sending request")},
      {import, broken, StartsWith("error sending request")},
  };
  for (const auto& [command, answer, error] : cases) {
    service.will_answer(answer);
    EXPECT_THAT(app.error(command, STEEL), error) << command;
  }

  // An empty text can be previewed, though a blank one cannot be downloaded.
  service.will_answer({});
  EXPECT_EQ(app.ok(fetch, STEEL)["content"], "");
  service.will_answer({.status = 404});
  EXPECT_EQ(app.ok(import, STEEL), Json({{"ok", false}, {"reason", "no_prebuilt_graph"}}));
  service.will_answer({.body = R"({"nodes": "많음", "edges": {"source": "가", "target": "나"}})"});
  EXPECT_EQ(app.ok(import, STEEL), imported("steel", 0, 0));

  EXPECT_EQ(stored(), before);
  // The one entry is from the download at the start; imports and failures add none.
  EXPECT_THAT(app.audit(), SizeIs(1));
}

TEST_F(Packs, ReportAFailedWriteAndLeaveNoEdgeWithoutItsEnds) {
  service.offer_pack("steel", {.text = "본문", .graph = GRAPH});
  const BlockedWrites folders(collection_file("corpusFolders"));
  // The edge file stays writable, so an import that went on after the failed node write would
  // leave edges without ends.
  const BlockedWrites nodes(collection_file("corpusGraphNodes"));
  app.error("knowledge_packs_download", STEEL);
  app.error("knowledge_packs_import_graph", STEEL);
  EXPECT_THAT(read_collection("corpusGraphEdges"), IsEmpty());
  EXPECT_THAT(app.audit(), IsEmpty());
}

// The address is set before a new Driver starts in each case. The second case also shows that the
// tail `/api/v1/` of a configured address is dropped before `/v1/knowledge-packs` is added.
TEST(PackAddress, WhenMissingOrDeadFailsEveryCommand) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "서버 주소(boardApiUrl) 미설정"},
      {DEAD_URL + "/api/v1/", "error sending request for url (" + DEAD_URL + "/v1/knowledge-packs"},
  };
  for (const auto& [address, error] : cases) {
    configure_board_address(address);
    Driver app;
    for (const char* command : PACK_COMMANDS) EXPECT_THAT(app.error(command, STEEL), StartsWith(error));
  }
}

}  // namespace
}  // namespace test
