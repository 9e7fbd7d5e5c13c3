/*
 * Sends instructions and tool checks to the app through a Driver and compares the JSON that comes
 * back with exact values. The first test looks at the plan alone, with graph writing off; the next
 * three let runs write, then read the stored nodes and edges back, so expected counts build on
 * what earlier runs in the same test stored. The last two put shell scripts in a folder that is
 * the whole PATH and check what is reported about them.
 */
#include "support/collections.h"
#include "support/driver.h"
#include "support/testing.h"
#include "support/tools.h"
#include "support/write_count.h"

namespace test {
namespace {

using Texts = std::vector<Json>;

/// `ok`, `nodesTouched` and `edgesAdded`.
Json record(Driver& app, const std::string& instruction) {
  const Json update = app.ok("mcp_run_instruction", {{"userText", instruction}})["graphUpdate"];
  return {update["ok"], update["nodesTouched"], update["edgesAdded"]};
}

TEST(WorkHub, PlansByKeywords) {
  // The targets keep one order whatever the order of the words: 메일로 PDF 견적 names mail first, yet
  // gives quotation, export, mail. A preferred agent is matched in any case but not trimmed, so
  // `codex ` leaves 문서 with claude while `CODEX` wins.
  const struct {
    Json args;
    std::string agent;
    Texts targets;
    std::string tab;
  } cases[] = {
      {{{"userText", ""}}, "codex", {"workspace"}, "dashboard"},
      {{{"userText", "메일로 PDF 견적"}}, "codex", {"quotation", "export", "mail"}, "quotations"},
      {{{"userText", "Claude로 회사 템플릿 코드"}}, "codex", {"company-template"}, "company-template"},
      {{{"userText", "문서"}, {"preferredAgent", "codex "}}, "claude", {"export"}, "quotations"},
      {{{"userText", "문서"}, {"preferredAgent", "CODEX"}, {"adjustOutputs", false}},
       "codex",
       {},
       "dashboard"},
      {{{"userText", "paraGRAPH 구현"}, {"preferredAgent", "Claude"}}, "claude", {"workspace"}, "graph"},
  };
  Driver app;
  for (auto [args, agent, targets, tab] : cases) {
    args["expandGraph"] = false;
    const Json plan = app.ok("mcp_run_instruction", args);
    EXPECT_EQ(plan["agent"], agent) << args;
    EXPECT_EQ(each(plan["outputActions"], "target"), targets) << args;
    EXPECT_EQ(plan["uiActions"][0], Json({{"type", "switchTab"}, {"tab", tab}})) << args;
    EXPECT_THAT(plan["uiActions"], SizeIs(tab == "graph" ? 3 : 2)) << args;
    EXPECT_EQ(plan["graphUpdate"], Json({{"ok", false}, {"skipped", true}}));
  }
  EXPECT_THAT(read_collection("corpusGraphNodes"), IsEmpty());
}

TEST(WorkHub, RecordsWhatTheGraphLacks) {
  Driver app;
  const Json plan = app.ok("mcp_run_instruction", {{"userText", " 견적 Email "}});
  EXPECT_EQ(plan["instruction"], " 견적 Email ");
  EXPECT_THAT(each(plan["uiActions"], "type"), ElementsAre("switchTab", "refreshGraph", "appendRuntimeLog"));
  // Five nodes: the hub, the instruction, the agent and the outputs for 견적 and Email. Four edges:
  // hub to instruction, then instruction to each of the other three.
  EXPECT_EQ(plan["graphUpdate"], Json({{"ok", true},
                                       {"nodesTouched", 5},
                                       {"edgesAdded", 4},
                                       {"stats", app.ok("graph_stats", {{"scope", "internal"}})}}));
  EXPECT_THAT(
      app.audit(),
      ElementsAre("audit.mcp MCP_RUN: agent=codex expandGraph=true adjustOutputs=true text= 견적 Email "));

  // Other words with the same agent and outputs meet the same five nodes, which count as touched
  // again, and add no edge.
  EXPECT_EQ(record(app, "메일과 견적"), Json({true, 5, 0}));
  // 문서 brings a second agent and a third output, so two nodes and two edges are new, yet each
  // collection is written once.
  EXPECT_EQ(writes_of(app, "mcp_run_instruction", {{"userText", "문서"}}),
            Writes({{"corpusGraphEdges", 1}, {"corpusGraphNodes", 1}}));

  const Json nodes = read_collection("corpusGraphNodes");
  ASSERT_THAT(each(nodes, "label"),
              ElementsAre("MCP 작업 지휘", "사용자 작업 지시", "Codex 에이전트", "견적 초안/이력 조정",
                          "메일 회신 문안 조정", "Claude 에이전트", "PDF/DOCX/XLSX 산출물 조정"));
  EXPECT_EQ(nodes[1]["note"], " 견적 Email ");
  const Json edges = read_collection("corpusGraphEdges");
  const Texts id = each(nodes, "id");
  EXPECT_THAT(each(edges, "sourceId"), ElementsAre(id[0], id[1], id[1], id[1], id[1], id[1]));
  EXPECT_EQ(each(edges, "targetId"), Texts(id.begin() + 1, id.end()));
  EXPECT_THAT(each(edges, "relation"), ElementsAre("receives_instruction", "delegates_to", "adjusts_output",
                                                   "adjusts_output", "delegates_to", "adjusts_output"));
}

TEST(WorkHub, TakesTheFirstNodeWithTheLabelAsItIs) {
  const Json found = R"({"id": "first", "label": " mcp\u3000작업  지휘", "scopes": ["public"]})"_json;
  // The second label matches despite its case, its extra spaces and the wide space. The node
  // before it has the exact label but a number as its id, and is passed over.
  write_collection(
      "corpusGraphNodes",
      json::compact(Json::array(
          {{{"id", 1}, {"label", "MCP 작업 지휘"}}, found, {{"id", "later"}, {"label", "MCP 작업 지휘"}}})));
  Driver app;
  // The hub is found; the instruction, the agent and the workspace output are new. That makes four
  // touched and three edges.
  EXPECT_EQ(record(app, ""), Json({true, 4, 3}));
  EXPECT_EQ(read_collection("corpusGraphEdges")[0]["sourceId"], "first");
  EXPECT_EQ(read_collection("corpusGraphNodes")[1], found);
}

TEST(WorkHub, AdmitsAFailedWriteAndCountsOnlyWhatIsStored) {
  Driver app;
  const auto record_without = [&](std::string_view collection, const std::string& instruction) {
    // The block lasts until the lambda returns, so each run below fails for one collection only.
    const BlockedWrites blocked(collection_file(collection));
    return record(app, instruction);
  };
  // Without stored nodes no edge may be written either, or it would point at nothing.
  EXPECT_EQ(record_without("corpusGraphNodes", "견적"), Json({false, 0, 0}));
  EXPECT_THAT(read_collection("corpusGraphEdges"), IsEmpty());
  EXPECT_EQ(record_without("corpusGraphEdges", "견적"), Json({false, 4, 0}));
  // The mail node can't be stored, so the run fails, but the four nodes from the run before count
  // and get the three edges that could not be written then.
  EXPECT_EQ(record_without("corpusGraphNodes", "견적 메일"), Json({false, 4, 3}));
  // Nothing is new here, so the blocked file doesn't matter.
  EXPECT_EQ(record_without("corpusGraphNodes", "견적"), Json({true, 4, 0}));
  EXPECT_THAT(app.audit(), SizeIs(4));
}

TEST(WorkHub, ReportsTheInstalledTools) {
  Driver app({.environment = {{"PATH", tools_folder()}}});
  const Json missing = {{"installed", false}, {"error", "No such file or directory (os error 2)"}};
  const Json status = app.ok("mcp_status");
  EXPECT_EQ(status["safeMode"], true);
  EXPECT_THAT(each(status["connectors"], "id"), ElementsAre("codex", "claude"));
  EXPECT_THAT(each(status["connectors"], "status"), ElementsAre(missing, missing));

  // Silence counts as an answer from Claude only.
  install_tool("codex", "exit 0");
  install_tool("codex.cmd", "echo 0.9");
  install_tool("claude", "exit 0");
  EXPECT_THAT(each(app.ok("mcp_status")["connectors"], "status"),
              ElementsAre(Json({{"installed", true}, {"version", "0.9"}, {"via", "codex.cmd"}}),
                          Json({{"installed", true}, {"version", ""}, {"via", "claude"}})));
}

TEST(WorkHub, NeitherWaitsOnAHungToolNorCallsItMissing) {
  Driver app({.environment = {{"PATH", tools_folder()}}});
  // Answers only once the test lets it, which it does only after the window's next command was answered.
  install_tool("codex", "while [ ! -e \"$HOME/go\" ]; do sleep 0.01; done; echo 2.0");
  install_tool("claude", "sleep 600");
  const std::int64_t status = app.send("mcp_status");
  // Answered while codex is still waiting for its file. If the status call held up the app, the
  // file would never be written.
  app.ok("seed_has");
  write_file(home() / "go", "");

  const Json connectors = app.await(status).value()["connectors"];
  EXPECT_EQ(connectors[0]["status"], Json({{"installed", true}, {"version", "2.0"}, {"via", "codex"}}));
  EXPECT_EQ(connectors[1]["status"], Json({{"installed", false}, {"error", "claude 응답 시간 초과"}}));

  // The same for the check of the sign-in page.
  fs::remove(home() / "go");
  const std::int64_t check = app.send("llm_codex_check");
  app.ok("seed_has");
  write_file(home() / "go", "");
  EXPECT_EQ(app.await(check).value()["version"], "2.0");
}

}  // namespace
}  // namespace test
