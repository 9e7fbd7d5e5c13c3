#include "knowledge/graph_export.h"

#include "base/escape.h"
#include "base/json.h"
#include "base/text.h"
#include "base/timestamp.h"
#include "knowledge/graph_view.h"
#include "knowledge/texts.h"

namespace graph {
namespace {

Json export_data(const Nodes& nodes, const Edges& edges) {
  return {{"nodes", store::to_array(records_of(nodes))},
          {"edges", store::to_array(records_of(edges))},
          {"generatedAt", timestamp::utc()}};
}

}  // namespace

Json export_json() {
  const View graph;
  return export_data(graph.nodes(), graph.edges());
}

std::string export_graphml() {
  const auto escaped = [](std::optional<std::string_view> value) { return xml_escape(value.value_or("")); };
  const View graph;
  std::string document = fmt::format("{}\n", texts::graphml_head_txt);
  for (const Node* node : graph.nodes()) {
    document += fmt::format(R"(<node id="{}"><data key="label">{}</data><data key="kind">{}</data></node>)"
                            "\n",
                            escaped(node->id), escaped(node->label),
                            escaped(json::text_or(*node->record, "kind", OTHER_KIND)));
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
  const View graph(scope);
  Edges edges = graph.edges();
  std::erase_if(edges, [&](const Edge* edge) { return !graph.source_of(*edge) || !graph.target_of(*edge); });
  Json data = export_data(graph.nodes(), edges);
  data["scope"] = json::or_null(scope);

  // Without a "<", no label can end the script element or open a comment in it.
  const std::string literal = text::replace_all(json::compact(data), "<", "\\u003c");
  return fmt::format(texts::map_page_html, fmt::arg("style", texts::map_page_css), fmt::arg("data", literal),
                     fmt::arg("script", texts::map_page_js));
}

std::string xml_escape(std::string_view text) {
  return text::replace_all(escape::html(escape::drop_non_xml(text)), "&#39;", "'");
}

}  // namespace graph
