// The document corpus, the knowledge graph, and the record of installed knowledge packs.
#include "commands/areas.h"
#include "core/log.h"
#include "knowledge/corpus.h"
#include "knowledge/corpus_search.h"
#include "knowledge/folder_indexing.h"
#include "knowledge/graph_build.h"
#include "knowledge/graph_export.h"
#include "knowledge/graph_overview.h"
#include "knowledge/graph_path.h"
#include "knowledge/graph_questions.h"
#include "knowledge/graph_records.h"
#include "knowledge/pack_service.h"
#include "knowledge/web_import.h"

namespace commands {
namespace {

using graph::ScopeFilter;
using OptionalNumber = std::optional<std::uint64_t>;

// An absent or null limit means 20; a 0 is passed on as it is.
Json corpus_search(const std::string& query, OptionalNumber limit) {
  return corpus::search(query, limit.value_or(20));
}

// The source is the one key that may be left out, and the import then receives an empty text. The
// others must be strings.
Result<Json> corpus_import_text(const std::string& label, const std::string& title,
                                const std::string& content, const std::optional<std::string>& source) {
  return corpus::import_text(label, title, content, source.value_or(""));
}

Result<Json> corpus_remove_folder(const std::string& path) {
  // The corpus goes first because its result names the chunks that the graph must forget. If
  // forgetting fails, the folder is already removed, the answer is that error, and no audit entry
  // is written.
  const corpus::Removed removed = TRY(corpus::remove_folder(path));
  // What the folder's documents taught the map would go on steering drafts.
  TRY(graph::forget({removed.chunk_ids.begin(), removed.chunk_ids.end()}));
  lib::audit_log("DELETE", "corpus.folder", "path=" + path);
  return removed.counts;
}

// The audit entry is written only once clearing has succeeded; the answer is what the corpus
// reports as removed.
Result<Json> corpus_clear() {
  Json removed = TRY(corpus::clear());
  lib::audit_log("CLEAR", "corpus", "전체 초기화");
  return removed;
}

// Limit and concurrency have no default here: an absent one reaches the build as none, which
// leaves the choice to it. The two flags default to false. Absent folder paths become an empty
// list, so the build cannot tell the two apart.
Result<Json> graph_build(OptionalNumber limit, std::optional<bool> deep,
                         const std::optional<std::vector<std::string>>& folder_paths,
                         OptionalNumber concurrency, std::optional<bool> force_rebuild,
                         const ScopeFilter& scope) {
  return graph::build({.limit = limit,
                       .deep = deep.value_or(false),
                       .folder_paths = folder_paths.value_or(std::vector<std::string>()),
                       .concurrency = concurrency,
                       .force_rebuild = force_rebuild.value_or(false),
                       .scope = scope});
}

// Without a search the text is empty, and without a limit it is 200. The scope is handed on
// untouched, as in the other graph commands here.
Json graph_list_nodes(const std::optional<std::string>& search, OptionalNumber limit,
                      const ScopeFilter& scope) {
  return graph::list_nodes(search.value_or(""), limit.value_or(200), scope);
}

Json graph_map(const std::optional<std::string>& search, const std::optional<std::vector<std::string>>& kinds,
               OptionalNumber offset, OptionalNumber limit, const ScopeFilter& scope) {
  // Kinds stays optional, so that the map can tell an absent list from an empty one. Offset and
  // limit fall back to 0 and 120.
  return graph::map_view({.search = search.value_or(""),
                          .kinds = kinds,
                          .offset = offset.value_or(0),
                          .limit = limit.value_or(120),
                          .scope = scope});
}

// The node must be given as a string, and null is refused as well. Offset and limit fall back to 0
// and 24, a smaller limit than that of the map or the node list.
Result<Json> graph_neighbours(const std::string& node, OptionalNumber offset, OptionalNumber limit,
                              const ScopeFilter& scope) {
  return graph::neighbourhood(node, offset.value_or(0), limit.value_or(24), scope);
}

// Like corpus_clear, it records the clearing only after it has succeeded. It leaves the corpus
// alone, just as corpus_clear makes no call to the graph.
Result<Json> graph_clear() {
  Json removed = TRY(graph::clear());
  lib::audit_log("CLEAR", "graph", "지식맵 전체 초기화 (키워드·연결·처리기록 모두)");
  return removed;
}

}  // namespace

// All graph rows are Async, so their answers may come in another order than the calls. The corpus
// rows are Sync except corpus_remove_folder, which also changes the graph.
Table knowledge_commands() {
  using enum Mode;
  // The lambdas bind store::load to one collection, so that the page cannot name another. For the
  // longer key lists the order matters most: swapping two keys of one type, such as "nodesAdded"
  // and "edgesAdded", still compiles but fills the wrong parameters.
  return {
      row("corpus_index_folder", Sync, {"path"}, corpus::index_folder),
      row("corpus_import_text", Sync, {"label", "title", "content", "source"}, corpus_import_text),
      row("corpus_search", Sync, {"query", "limit"}, corpus_search),
      row("corpus_list_folders", Sync, [] { return store::load(store::CORPUS_FOLDERS); }),
      row("corpus_stats", Sync, corpus::stats),
      row("corpus_remove_folder", Async, {"path"}, corpus_remove_folder),
      row("corpus_clear", Sync, corpus_clear),

      row("graph_add_url", Async, {"url", "author", "contributor"}, graph::add_url),
      row("graph_build", Async, {"limit", "deep", "folderPaths", "concurrency", "forceRebuild", "scope"},
          graph_build),
      row("graph_query", Async, {"question", "scope"}, graph::query),
      row("graph_explain", Async, {"node", "scope"}, graph::explain),
      row("graph_path", Async, {"source", "target", "scope"}, graph::shortest_path),
      row("graph_stats", Async, {"scope"}, graph::stats),
      row("graph_list_nodes", Async, {"search", "limit", "scope"}, graph_list_nodes),
      row("graph_map", Async, {"search", "kinds", "offset", "limit", "scope"}, graph_map),
      row("graph_neighbours", Async, {"node", "offset", "limit", "scope"}, graph_neighbours),
      row("graph_clear", Async, graph_clear),
      row("graph_export_json", Async, graph::export_json),
      row("graph_export_graphml", Async, graph::export_graphml),
      row("graph_export_html", Async, {"scope"}, graph::export_html),

      row("knowledge_packs_installs", Sync, [] { return store::load(store::PACK_INSTALLS); }),
      row("knowledge_packs_mark_installed", Sync,
          {"packId", "sourceUpdatedAt", "nodesAdded", "edgesAdded", "chunksAdded"},
          graph::record_pack_install),
  };
}

}  // namespace commands
