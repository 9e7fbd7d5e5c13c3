/*
 * Talks to the knowledge pack server and passes what it gets to the local corpus and graph.
 * Reading and installing a pack share get_text(), while its ready-made graph is a separate
 * download merged by merge_pack_graph(). Installing and removing rely on the same pack tag and
 * address to mean the same text. Both are audited once they have succeeded.
 */
#include "community/packs.h"

#include "base/json.h"
#include "base/text.h"
#include "community/pack_graph.h"
#include "community/transport.h"
#include "core/log.h"
#include "knowledge/corpus.h"
#include "knowledge/pack_service.h"

namespace community {
namespace {

constexpr std::chrono::seconds TEXT_TIMEOUT{20};
constexpr std::chrono::seconds GRAPH_TIMEOUT{25};

/// Far above any real answer, and small enough to parse or index, which takes many times an answer's size.
constexpr size_t CATALOGUE_BYTES = size_t{4} << 20;
// Caps a pack's text and its graph alike.
constexpr size_t PACK_BYTES = size_t{8} << 20;

Result<std::string> catalogue_url() {
  return TRY(corpus::knowledge_pack_server_base()) + "/v1/knowledge-packs";
}

Result<std::string> pack_url(std::string_view pack_id) {
  const std::string catalogue = TRY(catalogue_url());
  // The id is made a single path segment, so a slash in it cannot lead to another address on the
  // server.
  return catalogue + "/" + TRY(path_segment(pack_id));
}

Result<http::Response> get(const std::string& url, std::chrono::seconds timeout, size_t max_bytes) {
  return exchange({.url = url, .timeout = timeout, .max_body_bytes = max_bytes}, BrokenBody::Fails);
}

// Returns whatever fail() gives, which lets callers with different result types use it in a return
// statement.
auto refused(std::string_view action, const http::Response& response, std::string_view detail) {
  return fail("{} 실패 ({}): {}", action, http::status_text(response.status), detail);
}

struct PackText {
  std::string url;
  std::string content;
};

// `action` only words the error, so that the user learns whether reading or installing failed. The
// address is returned with the text because both callers pass it on.
Result<PackText> get_text(std::string_view pack_id, std::string_view action) {
  const std::string url = TRY(pack_url(pack_id));
  const http::Response response = TRY(get(url, TEXT_TIMEOUT, PACK_BYTES));
  if (!response.ok()) return refused(action, response, pack_id);
  return PackText{url, text::lossy(response.body)};
}

// Finds the first line that starts with "# " after any indent, so "## Part" is passed over.
// Repeated marks are dropped: "# # Guide" gives "Guide". The result points into `markdown` and
// must not outlive it.
std::optional<std::string_view> first_heading(std::string_view markdown) {
  constexpr std::string_view MARK = "# ";
  for (std::string_view line : text::split(markdown, "\n")) {
    line = text::trim_start(line);
    if (!line.starts_with(MARK)) continue;
    while (line.starts_with(MARK)) line.remove_prefix(MARK.size());
    return text::trim(line);
  }
  return std::nullopt;
}

}  // namespace

Result<Json> list_packs() {
  const std::string url = TRY(catalogue_url());
  const http::Response response = TRY(get(url, TEXT_TIMEOUT, CATALOGUE_BYTES));
  const std::string body = text::lossy(response.body);
  if (!response.ok()) return refused("지식팩 목록 조회", response, body);

  Result<Json> catalogue = json::parse(body);
  if (!catalogue) return fail("지식팩 응답 파싱 실패: {}", catalogue.error());
  return catalogue;
}

Result<Json> fetch_pack(const std::string& pack_id) {
  const PackText pack = TRY(get_text(pack_id, "지식팩 조회"));
  return Json{{"id", pack_id}, {"content", pack.content}, {"sourceUrl", pack.url}};
}

Result<Json> download_pack(const std::string& pack_id) {
  const PackText pack = TRY(get_text(pack_id, "지식팩 다운로드"));
  // Stops before the import, so an empty download never reaches the corpus.
  if (text::is_blank(pack.content)) return fail("빈 지식팩: {}", pack_id);

  // Without a heading the id serves as the title. The view points into `pack` or `pack_id`, and
  // both last until the import is done.
  const std::string_view title = first_heading(pack.content).value_or(pack_id);
  const std::string tag = graph::pack_tag(pack_id);
  // The text is stored under the pack's tag with its address as the source; remove_pack() later
  // searches by the pack's id and that same address.
  Json imported = TRY(corpus::import_text(fmt::format("📖 공유 지식팩: {}", title), title, pack.content,
                                          pack.url, {.id = tag, .aside = pack_id}));
  lib::audit_log("INSTALL", "knowledge_pack", fmt::format("pack={}", pack_id));
  return imported;
}

Result<Json> remove_pack(const std::string& pack_id) {
  // Where no service is set up any more, only a text that names its origin can be found.
  const std::string url = pack_url(pack_id).value_or("");
  Json removed = TRY(graph::remove_pack(pack_id, url));
  lib::audit_log("UNINSTALL", "knowledge_pack", fmt::format("pack={}", pack_id));
  return removed;
}

Result<Json> import_pack_graph(const std::string& pack_id) {
  const std::string url = TRY(pack_url(pack_id)) + "/graph";
  const http::Response response = TRY(get(url, GRAPH_TIMEOUT, PACK_BYTES));
  // Must come before the general check: a pack without a ready-made graph is a normal answer with
  // `ok` false, not a failed call.
  if (response.status == 404) return Json{{"ok", false}, {"reason", "no_prebuilt_graph"}};
  if (!response.ok()) return refused("사전 지식맵 다운로드", response, pack_id);
  const Result<Json> pack_graph = json::parse(response.body);
  if (!pack_graph) return fail("error decoding response body");

  // The counts cover only what was added, so they can be lower than the number of entries in the
  // downloaded graph.
  const Merged added = TRY(merge_pack_graph(pack_id, *pack_graph));
  lib::app_log("info", "graph.import",
               fmt::format("✓ 공개 지식맵 임포트 · {} · 키워드 +{} · 연결 +{} (public scope 전용)", pack_id,
                           added.nodes, added.edges));
  return Json{{"ok", true}, {"pack", pack_id}, {"nodesAdded", added.nodes}, {"edgesAdded", added.edges}};
}

}  // namespace community
