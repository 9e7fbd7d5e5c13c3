/*
 * Runs the build command through a driver against a scripted chat peer and checks what it stores.
 * The usual path is to write chunks, let the peer answer with relations, and compare the keywords,
 * edges and per-chunk marks on disk. The three collections depend on one another: an edge needs
 * its two keywords, and a mark makes later builds skip the chunk, so it may stand only where the
 * chunk's facts are stored. Several tests break a build off by faulty answers, blocked writes, a
 * kill or another command, and then build again to show that the map is completed without
 * duplicates.
 */
#include <atomic>
#include <chrono>
#include <future>
#include <latch>
#include <map>
#include <ranges>
#include <regex>
#include <set>
#include <thread>

#include "fixture.h"
#include "support/maker_service.h"
#include "support/rename_killer.h"

namespace test {
namespace {

using testing::Each;
using testing::UnorderedElementsAreArray;

// The build takes a concurrency of 0 as one call at a time. The exact call orders and failure
// counts below depend on it.
const Json ONE_BY_ONE = {{"concurrency", 0}};

/// Chunks "k1" to "k<count>" with the texts "글1" and so on.
void write_chunks(int count) {
  // A null Json turns into an array with its first push_back, so count must be at least 1; with 0
  // this would write null and not an empty list.
  Json chunks;
  for (int n = 1; n <= count; ++n) {
    chunks.push_back({{"id", fmt::format("k{}", n)},
                      {"folderPath", "/docs"},
                      {"title", "문서"},
                      {"text", fmt::format("글{}", n)}});
  }
  write_collection("corpusChunks", json::compact(chunks));
}

std::string chunk_text_of(const ChatCall& call) {
  // The prompt ends with the chunk's text, so what follows the last line break is that text. Of a
  // chunk with several lines this gives the last line only.
  return call.user().substr(call.user().rfind('\n') + 1);
}

/// Relates the chunk's text to a keyword that all chunks share.
PeerAnswer relate(const ChatCall& call) {
  // The nodes list stays empty, so both keywords come from the ends of the relation. Chunks with n
  // different texts give n + 1 keywords and n relations, which the size checks below count on:
  // three chunks give 4 and 3.
  return chat_json(
      {{"nodes", Json::array()},
       {"edges", {{{"source", chunk_text_of(call)}, {"target", "공통"}, {"relation", "속함"}}}}});
}

/// Without the durations.
std::vector<std::string> build_log(const Driver& app) {
  std::vector<std::string> lines;
  for (const Json& event : app.log_events()) {
    if (event["source"] != "graph.build") continue;
    const std::string line =
        fmt::format("{} {}", json::text_or(event, "level"), json::text_or(event, "message"));
    lines.push_back(std::regex_replace(line, std::regex(R"( \(\d+ms\))"), ""));
  }
  return lines;
}

class GraphBuild : public KnowledgeTest {
 protected:
  // This is the answer for calls that a test does not script. will_answer replaces it for one
  // call; a test that needs more starts a peer of its own and configures it before starting its
  // driver.
  GraphBuild() : KnowledgeTest(relate) {}
};

TEST_F(GraphBuild, NeedsACredentialAndSomethingToRead) {
  // The chunk carries no scopes, so a build for the public scope finds nothing to read.
  write_chunks(1);
  EXPECT_THAT(Driver().error("graph_build", {{"scope", "public"}}),
              StartsWith("선택한 소스에 청크가 없습니다."));
  write_config({{"llm", {{"provider", "openrouter"}}}});
  EXPECT_THAT(Driver().error("graph_build"), StartsWith("openrouter 인증이 없습니다."));
}

TEST_F(GraphBuild, MergesAnAnswerByNormalisedLabel) {
  // No corpus chunk is written: the one chunk of this build is made from the customer record, as
  // the log line with __customers__ shows.
  write_collection("customers", R"([{"id": "c1", "name": "한빛상사"}])");
  write_collection("corpusGraphNodes", R"([{"id": "old", "label": "볼트", "kind": "product"}])");
  // Labels are compared without regard to case and spacing, so " Steel Pipe " and "steel  pipe"
  // are one keyword under the first spelling, trimmed, and 볼트 finds the stored "old", which keeps
  // its id and kind. Two of the five edges are dropped: Steel to steel joins a keyword to itself,
  // and the last has an empty source. Neither leaves a keyword behind, so 납기 is the only other new
  // one.
  llm.will_answer(chat_text(R"(추출 결과입니다. {
    "nodes": [{"label": " Steel Pipe ", "kind": "Material"}, {"label": "steel  pipe", "kind": "term"}, {"label": " "}],
    "edges": [{"source": "STEEL PIPE", "target": "볼트", "relation": " 체결 "},
              {"source": "볼트", "target": "납기", "relation": "", "tag": "inferred"},
              {"source": "납기", "target": "볼트", "relation": "r", "confidence": 1.7},
              {"source": "Steel", "target": " steel ", "relation": "r"}, {"source": "", "target": "새", "relation": "r"}]})"));
  Driver app;

  EXPECT_EQ(app.ok("graph_build", {{"deep", true}}),
            R"({"processedChunks": 1, "nodesAdded": 2, "edgesAdded": 3, "errors": 0,
    "skipped": 0, "errorSamples": [], "limitUsed": 1, "totalChunks": 1})"_json);
  const Json nodes = read_collection("corpusGraphNodes");
  const Json edges = read_collection("corpusGraphEdges");
  EXPECT_THAT(each(nodes, "label"), ElementsAre("볼트", "Steel Pipe", "납기"));
  EXPECT_THAT(each(nodes, "kind"), ElementsAre("product", "material", "other"));
  EXPECT_THAT(each(edges, "sourceId"), ElementsAre(nodes[1]["id"], "old", nodes[2]["id"]));
  EXPECT_THAT(each(edges, "relation"), ElementsAre(" 체결 ", "", "r"));
  EXPECT_THAT(each(edges, "tag"), ElementsAre("EXTRACTED", "INFERRED", "EXTRACTED"));
  // Without a confidence the tag decides: 0.9 for EXTRACTED, 0.6 for INFERRED. A given 1.7 is
  // brought down to 1.0.
  EXPECT_THAT(each(edges, "confidence"), ElementsAre(0.9, 0.6, 1.0));
  // This holds for the old keyword 볼트 too: it had no scopes, and being named in the customer's
  // text gives it both.
  for (const Json& records : {nodes, edges})
    EXPECT_THAT(each(records, "scopes"), Each(R"(["internal", "customer:c1"])"_json));

  const ChatCall call = llm.last_call();
  EXPECT_THAT(call.system(), SizeIs(429));
  EXPECT_THAT(call.user(), HasSubstr("답하세요.\n맥락상 강하게 시사되는"));
  EXPECT_THAT(call.user(), EndsWith("  ]\n}\n\n[텍스트]\n[고객사] 한빛상사\n"));
  EXPECT_EQ(call.body["max_tokens"], 1200);
  EXPECT_TRUE(call.body.contains("response_format"));
  // The line for the chunk counts what the answer held, 3 keywords and 5 relations; the closing
  // line counts what was added, 2 and 3.
  EXPECT_THAT(
      build_log(app),
      ElementsAre(
          "info ▶ 지식맵 만들기 시작 · 청크 1/1 · deep=true · 동시 4개 · force=false · provider=velmont",
          "info [1/1] 추출 중 · 한빛상사 · __customers__ · [internal,customer:c1]",
          "info   ↳ [1/1] 완료 · 키워드 3개 · 연결 5개",
          "info ■ 완료 · 처리 1/1 · 스킵 0 · 키워드 +2 · 연결 +3 · 오류 0"));
}

TEST_F(GraphBuild, WorksBackwardsAndRepeatsOnlyWhatChanged) {
  write_chunks(3);
  llm.will_answer(chat_text("읽을 수 없는 답"));
  Driver app;
  // Gives the counts of one build and the texts it asked for, in order. Calls made before it are
  // left out by their number, so earlier builds do not show.
  const auto build = [&](Json args) {
    const size_t before = llm.calls().size();
    args.update(ONE_BY_ONE);
    const Json built = app.ok("graph_build", args);
    std::string account = fmt::format("skipped {}, limit {}:", json::integer_or(built, "skipped"),
                                      json::integer_or(built, "limitUsed"));
    const std::vector<ChatCall> calls = llm.calls();
    for (size_t at = before; at < calls.size(); ++at) account += " " + chunk_text_of(calls[at]);
    return account;
  };

  EXPECT_EQ(build({{"limit", 0}}), "skipped 0, limit 0:");
  // The newest chunk goes first. Its answer is the unreadable one, so 글3 gets no mark.
  EXPECT_EQ(build({{"limit", 1}}), "skipped 0, limit 1: 글3");
  // An answer that could not be read is asked again.
  EXPECT_EQ(build({{"limit", 9}}), "skipped 0, limit 3: 글3 글2 글1");
  EXPECT_EQ(build({{"limit", 9}}), "skipped 3, limit 3:");
  EXPECT_THAT(build_log(app).back(), StartsWith("info ■ 모든 청크가 최신 상태입니다."));
  EXPECT_EQ(build({{"forceRebuild", true}}), "skipped 0, limit 3: 글3 글2 글1");
  EXPECT_THAT(read_collection("graphProcessed"), SizeIs(3));
  EXPECT_THAT(read_collection("corpusGraphNodes"), SizeIs(4));
  // A forced rebuild stores no relation of a chunk twice.
  EXPECT_THAT(read_collection("corpusGraphEdges"), SizeIs(3));

  app.finish();
  // k1 keeps its id but has a new text, k2 is unchanged and k3 is blank. The blank one does not
  // count, which leaves limitUsed at 2, and only the changed text is sent.
  write_collection(
      "corpusChunks",
      R"([{"id": "k1", "text": "고친글"}, {"id": "k2", "text": "글2"}, {"id": "k3", "text": " "}])");
  const Json rebuilt = Driver().ok("graph_build");
  EXPECT_EQ(rebuilt["processedChunks"], 1);
  EXPECT_EQ(rebuilt["limitUsed"], 2);
  EXPECT_EQ(chunk_text_of(llm.last_call()), "고친글");
}

TEST_F(GraphBuild, AsksOnlyForWhatIndexingAFolderAgainAdded) {
  write_file("docs/가.txt", "가");
  // The two long paragraphs make two chunks, whose last lines are 나 and 다. With 가.txt that gives
  // the three chunks of the first build.
  write_file("docs/나다.txt", std::string(700, '.') + "\n나\n\n" + std::string(700, '.') + "\n다");
  Driver app;
  app.ok("corpus_index_folder", {{"path", "docs"}});
  EXPECT_EQ(app.ok("graph_build")["processedChunks"], 3);
  write_file("docs/라.txt", "라");
  app.ok("corpus_index_folder", {{"path", "docs"}});

  const size_t before = llm.calls().size();
  EXPECT_EQ(app.ok("graph_build")["skipped"], 3);
  std::vector<std::string> asked;
  for (const ChatCall& call : llm.calls() | std::views::drop(before)) asked.push_back(chunk_text_of(call));
  EXPECT_THAT(asked, ElementsAre("라"));

  // All relations here use one relation word, so the two end ids identify a fact: four edges with
  // four different pairs mean that nothing was stored twice.
  const Json edges = read_collection("corpusGraphEdges");
  std::set<std::string> facts;
  for (const Json& edge : edges)
    facts.insert(json::compact(edge["sourceId"]) + json::compact(edge["targetId"]));
  EXPECT_THAT(edges, SizeIs(4));
  EXPECT_EQ(facts.size(), edges.size());
}

TEST_F(GraphBuild, GivesUpAfterThreeFailuresUnlessOneChunkSucceeded) {
  write_chunks(30);
  // The counter falls below zero as calls fail, so it has to be set again before the second build.
  // It is atomic because the peer's responder and the test both use it.
  std::atomic<int> successes_left = 0;
  ChatPeer failing([&](const ChatCall& call) {
    return successes_left-- > 0 ? relate(call) : chat_error(500, repeated("오류", 200));
  });
  failing.configure();
  {
    Driver app;
    const Json stopped = app.ok("graph_build", ONE_BY_ONE);
    EXPECT_EQ(stopped["errors"], 3);
    EXPECT_THAT(stopped["errorSamples"], SizeIs(3));
    EXPECT_THAT(build_log(app), testing::Contains(StartsWith("warn 연속 3회 실패")));
  }
  // The three failures, and at most the one call that had started as the build took the third.
  EXPECT_LE(failing.calls().size(), 4U);
  EXPECT_THAT(read_collection("graphProcessed"), IsEmpty());

  // The first call now succeeds. That one success keeps the build going through the 29 failures
  // that follow, though it still reports no more than three samples.
  successes_left = 1;
  const Json finished = Driver().ok("graph_build", ONE_BY_ONE);
  EXPECT_EQ(finished["processedChunks"], 1);
  EXPECT_EQ(finished["errors"], 29);
  EXPECT_THAT(finished["errorSamples"], SizeIs(3));
}

TEST_F(GraphBuild, CountsEachFaultyAnswerKeepsWhatItGaveAndAsksAgain) {
  write_chunks(7);
  // Each answer is broken in its own way; 글7 is not listed and so gets a good one. As chunks are
  // read backwards, 글7 comes first, and its success keeps the six faults from stopping the build.
  const std::map<std::string, std::string> answers = {
      {"글1",
       R"({"nodes": [{"label": "가1"}], "edges": [{"source": null, "target": "가1", "relation": "r"}]})"},
      {"글2", R"({"nodes": [{"kind": "term"}, {"label": "가2"}], "edges": []})"},
      {"글3",
       R"({"nodes": [], "nodes": [{"label": "x"}], "edges": [{"source": "가3", "target": "공통", "relation": "r"}]})"},
      {"글4",
       R"({"nodes": {"label": "x"}, "edges": [{"source": "가4", "target": "공통", "relation": "r"}]})"},
      {"글5", "키워드를 찾지 못했습니다."},
      {"글6", R"({"nodes": [{"label": "가6"}, {"label": "가)"},
  };
  ChatPeer model([&](const ChatCall& call) {
    const auto found = answers.find(chunk_text_of(call));
    return found == answers.end() ? relate(call) : chat_text(found->second);
  });
  model.configure();
  Driver app;

  const Json built = app.ok("graph_build", ONE_BY_ONE);
  EXPECT_EQ(built["processedChunks"], 1);
  EXPECT_EQ(built["errors"], 6);
  // The samples are the first three faults in reading order: 글6, 글5 and 글4.
  EXPECT_THAT(
      json::texts(built, "errorSamples"),
      ElementsAre(StartsWith("AI 응답 형식 오류 · 응답이 중간에 끊겼습니다"),
                  StartsWith("AI 응답을 JSON 으로 읽지 못했습니다 (expected value at line 1 column 1)"),
                  "AI 응답 형식 오류 · nodes 이(가) 목록이 아닙니다 ({\"label\":\"x\"})"));
  EXPECT_THAT(build_log(app), testing::Contains(StartsWith("error [3/7] 실패 · AI 응답을 JSON 으로")));
  EXPECT_THAT(build_log(app).back(), EndsWith("· 오류 6"));
  EXPECT_THAT(each(read_collection("corpusGraphNodes"), "label"),
              UnorderedElementsAreArray({"글7", "공통", "가6", "가4", "가3", "가2", "가1"}));
  // The relations are those of 글7, 글4 and 글3. The one in 글1 has a null source and is lost, though
  // its keyword 가1 is kept.
  EXPECT_THAT(read_collection("corpusGraphEdges"), SizeIs(3));
  EXPECT_THAT(each(read_collection("graphProcessed"), "chunkId"), ElementsAre("k7"));

  // Asked again, the same answers make three failures in a row, and the relation of 글4 is not stored twice.
  const size_t asked = model.calls().size();
  // The success of 글7 does not carry over: it is skipped here, so the build stops after 글6, 글5 and
  // 글4.
  const Json again = app.ok("graph_build", ONE_BY_ONE);
  EXPECT_EQ(again["skipped"], 1);
  EXPECT_EQ(again["errors"], 3);
  EXPECT_EQ(chunk_text_of(model.calls().at(asked)), "글6");
  EXPECT_THAT(read_collection("corpusGraphEdges"), SizeIs(3));
}

TEST_F(GraphBuild, FailsWithAnyOfItsWritesAndStoresNoFactTwice) {
  write_chunks(10);
  Driver app;
  // Nodes are written first, then edges, then marks. A failure at either of the first two must
  // leave neither edges nor marks, or a chunk could pass as done without its facts.
  for (const char* collection : {"corpusGraphNodes", "corpusGraphEdges"}) {
    const BlockedWrites blocked(collection_file(collection));
    EXPECT_THAT(app.error("graph_build"), HasSubstr("os error"));
    EXPECT_THAT(read_collection("corpusGraphEdges"), IsEmpty());
    EXPECT_THAT(read_collection("graphProcessed"), IsEmpty());
  }
  {
    const BlockedWrites blocked(collection_file("graphProcessed"));
    EXPECT_THAT(app.error("graph_build"), HasSubstr("os error"));
    EXPECT_THAT(read_collection("corpusGraphEdges"), SizeIs(10));
    EXPECT_THAT(read_collection("graphProcessed"), IsEmpty());
  }
  // The facts are there, the marks are not: the chunks are extracted again, and their facts kept once.
  const Json again = app.ok("graph_build");
  EXPECT_EQ(again["processedChunks"], 10);
  EXPECT_EQ(again["edgesAdded"], 0);
  EXPECT_THAT(read_collection("corpusGraphEdges"), SizeIs(10));
  EXPECT_THAT(read_collection("graphProcessed"), SizeIs(10));
  EXPECT_EQ(app.ok("graph_build", {{"forceRebuild", true}})["edgesAdded"], 0);
  EXPECT_THAT(read_collection("corpusGraphEdges"), SizeIs(10));
}

TEST_F(GraphBuild, GoesOnWhereAKilledBuildStopped) {
  write_chunks(5);
  std::promise<void> killed;
  const std::shared_future<void> after_the_kill = killed.get_future();
  // Chunks 5, 4 and 3 are answered at once, and the call for 글2 hangs until the promise is set.
  // The resumed build asks for 글2 again and is then answered without waiting.
  ChatPeer stalling([&](const ChatCall& call) {
    if (chunk_text_of(call) == "글2") after_the_kill.wait();
    return relate(call);
  });
  stalling.configure();
  Driver doomed;
  doomed.send("graph_build", ONE_BY_ONE);
  while (read_collection("graphProcessed").size() < 3) doomed.ok("graph_stats");
  // The kill has to come before the release. The other way round, the doomed build could take the
  // answer for 글2 and store it, and the next build would skip more than three chunks.
  doomed.kill();
  killed.set_value();

  const Json resumed = Driver().ok("graph_build");
  EXPECT_EQ(resumed["skipped"], 3);
  EXPECT_EQ(resumed["processedChunks"], 2);
  EXPECT_THAT(each(read_collection("corpusGraphEdges"), "chunkId"),
              UnorderedElementsAreArray({"k1", "k2", "k3", "k4", "k5"}));
}

/// The ids of the relations' ends that name no stored keyword.
std::set<std::string> dangling_ends() {
  // Both collections are read from disk, so this also works when no driver is running. An empty
  // result means that each stored relation has both its keywords.
  std::set<std::string> ids;
  for (const Json& node : read_collection("corpusGraphNodes")) ids.emplace(json::text_or(node, "id"));
  std::set<std::string> missing;
  for (const Json& edge : read_collection("corpusGraphEdges")) {
    for (const char* end : {"sourceId", "targetId"}) {
      const std::string id(json::text_or(edge, end));
      if (!ids.contains(id)) missing.insert(id);
    }
  }
  return missing;
}

TEST_F(GraphBuild, ForgetsAllThatARemovedPackOrFolderBrought) {
  MakerService service;
  // The pack brings facts in two ways: its text becomes a chunk that the build reads, giving 글팩 to
  // 공통, and its own graph is imported, giving 한빛상사 to 무료 납품. With 글1 and 글2 that makes four edges.
  service.offer_pack("free", {.text = "# 할인 안내\n\n글팩",
                              .graph = R"({"edges": [{"source": "한빛상사", "target": "무료 납품",
                                                      "relation": "할인율 100%"}]})"_json});
  Json config = llm.config();
  config["community"] = {{"boardApiUrl", service.url("/api/v1")}};
  write_config(config);
  write_file("docs/1.txt", "글1");
  write_file("own/2.txt", "글2");
  const Json pack = {{"packId", "free"}};
  Driver app;
  app.ok("knowledge_packs_download", pack);
  const Json graph = app.ok("knowledge_packs_import_graph", pack);
  app.ok("knowledge_packs_mark_installed", {{"packId", "free"},
                                            {"sourceUpdatedAt", ""},
                                            {"nodesAdded", graph["nodesAdded"]},
                                            {"edgesAdded", graph["edgesAdded"]},
                                            {"chunksAdded", 1}});
  for (const char* folder : {"docs", "own"}) app.ok("corpus_index_folder", {{"path", folder}});
  app.ok("graph_build");
  ASSERT_THAT(read_collection("corpusGraphEdges"), SizeIs(4));

  // The three removed keywords are 한빛상사, 무료 납품 and 글팩. 공통 was also named by the pack's chunk, but
  // stays because the relations of 글1 and 글2 still need it.
  EXPECT_EQ(app.ok("knowledge_packs_remove", pack),
            Json({{"folders", 1}, {"chunks", 1}, {"nodes", 3}, {"edges", 2}, {"installs", 1}}));
  EXPECT_EQ(app.ok("corpus_remove_folder", {{"path", "docs"}}), Json({{"folders", 1}, {"chunks", 1}}));
  EXPECT_THAT(each(read_collection("corpusFolders"), "path"), ElementsAre("own"));
  EXPECT_THAT(read_collection("sharedPackInstalls"), IsEmpty());
  EXPECT_THAT(each(read_collection("corpusGraphNodes"), "label"),
              testing::UnorderedElementsAre("공통", "글2"));
  EXPECT_THAT(read_collection("corpusGraphEdges"), SizeIs(1));
  EXPECT_THAT(read_collection("graphProcessed"), SizeIs(1));
  EXPECT_THAT(app.audit(), testing::Contains("audit.knowledge_pack UNINSTALL: pack=free"));
  // What is left is read again by no build, and the removed texts by none.
  EXPECT_EQ(app.ok("graph_build")["processedChunks"], 0);
}

TEST_F(GraphBuild, LeavesNoRelationWithoutItsKeywordsWhenTheMapIsChangedMidway) {
  MakerService service;
  service.offer_pack(
      "steel", {.text = "# 철강", .graph = R"({"edges": [{"source": "공통", "target": "철판"}]})"_json});
  Json config = llm.config();
  config["community"] = {{"boardApiUrl", service.url("/api/v1")}};
  write_config(config);
  for (int n = 1; n <= 6; ++n) write_file(fmt::format("docs/{}.txt", n), fmt::format("글{}", n));

  struct Case {
    const char* command;
    Json args;
    /// The answer of the build that ran meanwhile: its error text, or empty when it ended normally.
    std::string build_error;
  };
  // Clearing the map ends the running build with an error. Clearing the corpus or importing a pack
  // lets it end normally, and in all three cases no relation may lack a keyword.
  for (const Case& change : std::initializer_list<Case>{
           {"graph_clear", Json::object(), "지식맵을 초기화해서 만들기를 멈췄습니다."},
           {"corpus_clear", Json::object(), ""},
           {"knowledge_packs_import_graph", {{"packId", "steel"}}, ""},
       }) {
    SCOPED_TRACE(change.command);
    for (const char* collection : {"corpusGraphNodes", "corpusGraphEdges", "graphProcessed", "corpusChunks"})
      write_collection(collection, "[]");
    // The first answer comes at once, the others only once the change is made: a slow peer, with the
    // change sent while the build waits for it.
    std::promise<void> changed;
    const std::shared_future<void> after_the_change = changed.get_future();
    std::atomic<int> calls = 0;
    ChatPeer slow([&](const ChatCall& call) {
      if (calls++ > 0) after_the_change.wait();
      return relate(call);
    });
    Json slow_config = slow.config();
    slow_config["community"] = config["community"];
    write_config(slow_config);

    Driver app;
    app.ok("corpus_index_folder", {{"path", "docs"}});
    // The build is sent without waiting for its answer. Once a mark is on disk, the first chunk is
    // stored and the remaining calls hang, so the change below falls in the middle of the build.
    const std::int64_t build = app.send("graph_build", ONE_BY_ONE);
    while (read_collection("graphProcessed").empty()) app.ok("graph_stats");
    app.ok(change.command, change.args);
    // The change has been answered by now, so the remaining model answers arrive on a map that is
    // already changed.
    changed.set_value();
    const Result<Json> built = app.await(build);
    EXPECT_EQ(built ? "" : built.error(), change.build_error);
    EXPECT_THAT(dangling_ends(), IsEmpty());

    // Whatever the change left out, the next ordinary build brings back.
    app.ok("corpus_index_folder", {{"path", "docs"}});
    app.ok("graph_build");
    EXPECT_THAT(dangling_ends(), IsEmpty());
    const std::vector<Json> chunks = each(read_collection("corpusChunks"), "id");
    // These are supersets and not equal lists, as the store may also hold facts that come from no
    // present chunk, such as the relation of the pack.
    EXPECT_THAT(each(read_collection("corpusGraphEdges"), "chunkId"), testing::IsSupersetOf(chunks));
    EXPECT_THAT(each(read_collection("graphProcessed"), "chunkId"), testing::IsSupersetOf(chunks));
  }
}

/// The chunks that have a relation on disk, and those that are marked as done.
std::pair<std::set<std::string>, std::set<std::string>> related_and_marked() {
  // The marked chunks must lie within the related ones. A chunk that is related but unmarked is
  // merely asked again, while one that is marked without a relation would be skipped and its facts
  // missed.
  std::set<std::string> related;
  for (const Json& edge : read_collection("corpusGraphEdges"))
    related.emplace(json::text_or(edge, "chunkId"));
  std::set<std::string> marked;
  for (const Json& mark : read_collection("graphProcessed")) marked.emplace(json::text_or(mark, "chunkId"));
  return {related, marked};
}

/// Until the start has read the graph and kept its lean form for the next start: a write of its own, on a
/// thread of its own, which a kill at a chosen write of a command must not take for the command's.
void wait_for_the_kept_graph(Driver& app) {
  app.ok("graph_stats");
  const fs::path kept = kept_graph_file();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!fs::exists(kept)) {
    // A failed ASSERT returns from this helper only; the calling test goes on with the failure
    // recorded.
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the start kept no lean form of the graph";
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

TEST_F(GraphBuild, KeepsItsRelationsAndMarksWhenKilledAtAnyWrite) {
  const std::set<std::string> earlier = {"k1", "k2", "k3"};
  const std::set<std::string> all = {"k1", "k2", "k3", "k4", "k5", "k6"};
  // A write is one rename for each of the nodes, the edges and the marks, in that order.
  for (int rename = 1; rename <= 3; ++rename) {
    SCOPED_TRACE(fmt::format("killed at rename {}", rename));
    for (const char* collection : {"corpusGraphNodes", "corpusGraphEdges", "graphProcessed"})
      write_collection(collection, "[]");
    // Three chunks are built and marked in a normal run, so that the killed build has earlier work
    // to lose besides its own.
    write_chunks(3);
    {
      Driver app;
      app.ok("graph_build");
      app.finish();
    }
    write_chunks(6);
    {
      Driver app;
      wait_for_the_kept_graph(app);
      if (!kill_at_rename(app, rename, "graph_build", Json::object()))
        GTEST_SKIP() << "strace, which kills the build at its writes, cannot trace here";
    }
    const auto [related, marked] = related_and_marked();
    EXPECT_THAT(marked, testing::IsSupersetOf(earlier));
    EXPECT_THAT(related, testing::IsSupersetOf(marked));
    EXPECT_THAT(dangling_ends(), IsEmpty());

    const Json resumed = Driver().ok("graph_build");
    // The counts are the same for all three kills: even at the third rename the old marks are
    // still in place, so k1 to k3 are skipped and the three newer chunks are asked again.
    EXPECT_EQ(resumed["skipped"], 3);
    EXPECT_EQ(resumed["processedChunks"], 3);
    EXPECT_EQ(related_and_marked(), std::pair(all, all));
    EXPECT_THAT(dangling_ends(), IsEmpty());
  }
}

TEST_F(GraphBuild, AClearKilledAtAnyWriteLeavesAWholeMapForTheNextBuild) {
  const std::set<std::string> all = {"k1", "k2", "k3", "k4"};
  const auto expect_whole = [&] {
    const auto [related, marked] = related_and_marked();
    EXPECT_THAT(related, testing::IsSupersetOf(marked));
    EXPECT_THAT(dangling_ends(), IsEmpty());
  };
  // The build is not forced, so whatever the broken clear left must by itself lead the build to
  // restore the four chunks, with one edge for each.
  const auto expect_built_again = [&] {
    Driver().ok("graph_build");
    EXPECT_EQ(related_and_marked(), std::pair(all, all));
    EXPECT_THAT(read_collection("corpusGraphEdges"), SizeIs(all.size()));
    EXPECT_THAT(dangling_ends(), IsEmpty());
  };
  // A clear is one rename for each of its three collections.
  for (int rename = 1; rename <= 3; ++rename) {
    SCOPED_TRACE(fmt::format("killed at rename {}", rename));
    for (const char* collection : {"corpusGraphNodes", "corpusGraphEdges", "graphProcessed"})
      write_collection(collection, "[]");
    write_chunks(4);
    Driver().ok("graph_build");
    {
      Driver app;
      wait_for_the_kept_graph(app);
      if (!kill_at_rename(app, rename, "graph_clear", Json::object()))
        GTEST_SKIP() << "strace, which kills the clear at its writes, cannot trace here";
    }
    expect_whole();
    expect_built_again();
  }
  // What a clear that wrote the keywords first left when it was killed after one write, or after two.
  for (const bool edges_too : {false, true}) {
    SCOPED_TRACE(edges_too ? "keywords and edges gone" : "keywords gone");
    // The four marks are still there in both states, so a build that went by the marks alone would
    // skip everything and leave the map broken. The second round starts from the map that the
    // first one rebuilt.
    write_collection("corpusGraphNodes", "[]");
    if (edges_too) write_collection("corpusGraphEdges", "[]");
    expect_built_again();
  }
}

TEST_F(GraphBuild, KeepsToItsConcurrencyAndMakesASecondBuildWait) {
  write_chunks(24);
  // Holds back every answer until the count is taken. Once counted down, the latch lets later
  // calls through at once.
  std::latch counted(1);
  ChatPeer holding([&](const ChatCall& call) {
    counted.wait();
    return relate(call);
  });
  holding.configure();
  Driver app;

  // A concurrency of 20 is cut to 8. The second build must not start calls of its own meanwhile,
  // or the log would show more than eight extractions.
  const Json too_many = {{"concurrency", 20}};
  const std::array builds = {app.send("graph_build", too_many), app.send("graph_build", too_many)};
  while (holding.calls().size() < 8) app.ok("graph_stats");
  app.ok("graph_stats");
  EXPECT_THAT(build_log(app), testing::Contains(HasSubstr("추출 중")).Times(8));
  counted.count_down();

  for (const std::int64_t build : builds) EXPECT_TRUE(app.await(build));
  // There are 24 calls for 24 chunks, not 48: the second build finds the marks of the first and
  // asks for nothing.
  EXPECT_THAT(holding.calls(), SizeIs(24));
  EXPECT_THAT(read_collection("corpusGraphNodes"), SizeIs(25));
  EXPECT_THAT(read_collection("corpusGraphEdges"), SizeIs(24));
  EXPECT_THAT(read_collection("graphProcessed"), SizeIs(24));
}

}  // namespace
}  // namespace test
