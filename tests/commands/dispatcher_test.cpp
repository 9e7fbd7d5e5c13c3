/*
 * Pins down which commands exist, how they run, and how calls are matched and refused. The first
 * test reads the command table directly, with no driver. The others talk to a running driver, by
 * name or with raw lines, and expect an answer under the id of the call even when the line cannot
 * be parsed.
 */
#include <set>

#include "commands/areas.h"
#include "support/driver.h"
#include "support/testing.h"

namespace test {
namespace {

TEST(Dispatcher, HasEveryCommandOnceAndRunsTheSlowOnesAsTasks) {
  const commands::Table table = commands::all_commands();
  std::map<commands::Mode, std::set<std::string>> names;
  // Sets drop repeats, so a name entered twice under one mode makes that set smaller than its
  // count below.
  for (const commands::Command& command : table) names[command.mode].insert(command.name);

  // 126 synchronous names and the 48 listed tasks add up to these 174, which leaves no room for a
  // third mode. A new command changes this count and one of the other two.
  EXPECT_THAT(table, SizeIs(174));
  EXPECT_THAT(names[commands::Mode::Sync], SizeIs(126));
  const std::set<std::string> tasks = {"community_create_comment",
                                       "community_create_post",
                                       "community_fetch_announcements",
                                       "community_fetch_community_config",
                                       "community_get_post",
                                       "community_list_posts",
                                       "community_toggle_like",
                                       "company_templates_scan",
                                       "corpus_remove_folder",
                                       "dashboard_summary",
                                       "graph_add_url",
                                       "graph_build",
                                       "graph_clear",
                                       "graph_explain",
                                       "graph_export_graphml",
                                       "graph_export_html",
                                       "graph_export_json",
                                       "graph_list_nodes",
                                       "graph_map",
                                       "graph_neighbours",
                                       "graph_path",
                                       "graph_query",
                                       "graph_stats",
                                       "jarvis_decide",
                                       "jarvis_run",
                                       "knowledge_packs_download",
                                       "knowledge_packs_fetch",
                                       "knowledge_packs_import_graph",
                                       "knowledge_packs_list",
                                       "knowledge_packs_remove",
                                       "llm_chatgpt_oauth_direct_login",
                                       "llm_codex_check",
                                       "llm_test_call",
                                       "llm_verify",
                                       "mcp_run_instruction",
                                       "mcp_status",
                                       "quotation_diff_summary",
                                       "quotation_draft",
                                       "quotation_export_docx",
                                       "quotation_export_pdf_lang",
                                       "quotation_export_pdf_multilang",
                                       "quotation_export_pdf_preview",
                                       "quotation_export_pdf_signed",
                                       "quotation_export_xlsx",
                                       "quotation_newest_per_customer",
                                       "quotation_revise",
                                       "quotation_rows",
                                       "quotation_translate"};
  // Compares the whole set, so a command moved from one mode to the other fails here by name.
  EXPECT_EQ(names[commands::Mode::Async], tasks);
}

TEST(Dispatcher, MatchesNamesExactly) {
  Driver app;
  EXPECT_EQ(app.ok("app_info")["platform"], "linux");
  // Wrong case, a trailing blank, a mere prefix and the empty name: nothing is trimmed, folded or
  // completed, and the error quotes the name as it came.
  for (const std::string name : {"App_info", "app_info ", "app_inf", ""}) {
    EXPECT_EQ(app.error(name), "Command " + name + " not found");
  }
}

TEST(Dispatcher, AnswersUnreadableCallsAndGoesOn) {
  Driver app;
  // The brackets balance, so depth alone makes this unreadable.
  const std::string deep = std::string(100'000, '[') + std::string(100'000, ']');
  // The call's own id stands behind the part that fails, and another id, 5, lies within the
  // arguments. The answer must still come under 901.
  app.send_line(R"({"args": {"id": 5, "payload": )" + deep + R"(}, "cmd": "errors_capture", "id": 901})");
  EXPECT_THAT(error_of(app.await(901)), HasSubstr("recursion limit exceeded"));

  app.send_line("{\"args\": {\"url\": \"\xFF\xFE\"}, \"cmd\": \"app_open_external\", \"id\": 902}");
  EXPECT_THAT(error_of(app.await(902)), HasSubstr("invalid UTF-8"));

  // Cut off inside the command's name, after the id.
  app.send_line(R"({"id": 903, "cmd": "app_inf)");
  EXPECT_THAT(error_of(app.await(903)), HasSubstr("EOF while parsing"));

  // The same process still answers, and the unreadable errors_capture call has recorded nothing.
  EXPECT_EQ(app.ok("errors_list"), Json::array());
}

}  // namespace
}  // namespace test
