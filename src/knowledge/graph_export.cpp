/*
 * Writes the graph out as JSON, GraphML or an HTML page with its style, data and script inlined.
 * The JSON and the page copy the stored records through `Stored`, which lets go of its snapshots
 * when it is destroyed, while GraphML is built from a `View`. Only the page narrows the graph to a
 * scope, and it then keeps just the edges whose two ends it kept.
 */
#include "knowledge/graph_export.h"

#include <unordered_set>

#include "base/escape.h"
#include "base/json.h"
#include "base/text.h"
#include "base/timestamp.h"
#include "knowledge/graph_view.h"
#include "knowledge/texts.h"

namespace graph {
namespace {

/// The graph as stored, let go of once written out. Edges are read first and written last, so that a running
/// build never shows an edge before its ends.
struct Stored {
  // Members are initialised in the order they are declared, so this line must stay above the nodes
  // for the edges to be read first.
  store::Snapshot edges = store::load(store::GRAPH_EDGES);
  store::Snapshot nodes = store::load(store::GRAPH_NODES);

  Stored() = default;
  Stored(const Stored&) = delete;
  Stored& operator=(const Stored&) = delete;
  ~Stored() {
    store::let_go(std::move(edges));
    store::let_go(std::move(nodes));
  }
};

Json export_data(Json nodes, Json edges) {
  return {{"nodes", std::move(nodes)}, {"edges", std::move(edges)}, {"generatedAt", timestamp::utc()}};
}

}  // namespace

Json export_json() {
  const Stored stored;
  return export_data(store::to_array(stored.nodes.records()), store::to_array(stored.edges.records()));
}

std::string export_graphml() {
  const auto escaped = [](std::optional<std::string_view> value) { return xml_escape(value.value_or("")); };
  const View graph;
  std::string document = fmt::format("{}\n", texts::graphml_head_txt);
  for (const Node* node : graph.nodes()) {
    document +=
        fmt::format(R"(<node id="{}"><data key="label">{}</data><data key="kind">{}</data></node>)"
                    "\n",
                    escaped(node->id), escaped(node->label), escaped(node->kind.value_or(OTHER_KIND)));
  }
  for (const Edge* edge : graph.edges()) {
    document += fmt::format(
        R"(<edge source="{}" target="{}"><data key="relation">{}</data><data key="tag">{}</data></edge>)"
        "\n",
        escaped(edge->source_id), escaped(edge->target_id), escaped(edge->relation), escaped(edge->tag));
  }
  return document + "</graph></graphml>\n";
}

std::string export_html(const ScopeFilter& scope) {
  const Stored stored;
  Json nodes = Json::array();
  // Holds views, not copies: the records in `stored` must outlive it.
  std::unordered_set<std::string_view> ids;
  for (const store::Record& node : stored.nodes) {
    if (!in_scope(record_scopes(*node), scope)) continue;
    // A node without an id still goes on the page, but no edge is kept on its account.
    if (const auto id = json::text(*node, "id")) ids.insert(*id);
    nodes.push_back(*node);
  }
  // The page draws only edges whose ends it has.
  Json edges = Json::array();
  for (const store::Record& edge : stored.edges) {
    if (in_scope(record_scopes(*edge), scope) && ids.contains(json::text_or(*edge, "sourceId")) &&
        ids.contains(json::text_or(*edge, "targetId")))
      edges.push_back(*edge);
  }
  Json data = export_data(std::move(nodes), std::move(edges));
  data["scope"] = json::or_null(scope);

  // Without a "<", no label can end the script element or open a comment in it.
  const std::string literal = text::replace_all(json::compact(data), "<", "\\u003c");
  // The page is the format string, so a literal brace in it must be doubled; braces inside the
  // three arguments are put in as they are.
  return fmt::format(texts::map_page_html, fmt::arg("style", texts::map_page_css), fmt::arg("data", literal),
                     fmt::arg("script", texts::map_page_js));
}

std::string xml_escape(std::string_view text) {
  // A text that itself holds `&#39;` is not mistaken for an escaped quote, since its ampersand has
  // been escaped by then.
  return text::replace_all(escape::html(escape::drop_non_xml(text)), "&#39;", "'");
}

}  // namespace graph
