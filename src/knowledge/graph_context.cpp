/*
 * Turns a request into prompt text: one view of the graph and one matcher made from the request
 * serve up to three scopes in turn. In each scope the best matching keywords are picked, the edges
 * touching them are gathered and merged into distinct relations, and these are printed as lines. A
 * scope without lines leaves no heading.
 */
#include "knowledge/graph_context.h"

#include <algorithm>

#include "base/text.h"
#include "knowledge/label_matcher.h"

namespace graph {
namespace {

// Caps a section as a whole, not each keyword: with a limit of 5 a section ends at 15 lines, which
// one well connected keyword may fill alone.
constexpr size_t LINES_PER_KEYWORD = 3;

/// The best of the scope's nodes that have an id.
Nodes top_nodes(const View& graph, const LabelMatcher& matcher, const ScopeFilter& scope, size_t limit) {
  Nodes candidates = graph.nodes();
  std::erase_if(candidates, [&](const Node* node) { return !in_scope(*node->scopes, scope); });
  Nodes top = matcher.best(candidates, limit);
  // Done after the choice, so fewer than `limit` may remain; `relation_lines` relies on every node
  // here having an id number.
  std::erase_if(top, [](const Node* node) { return !node->id; });
  return top;
}

std::vector<std::string> relation_lines(const View& graph, const LabelMatcher& matcher,
                                        const ScopeFilter& scope, size_t limit) {
  const Nodes top = top_nodes(graph, matcher, scope, limit);
  if (top.empty()) return {};
  std::vector<bool> is_top(graph.ids());
  for (const Node* node : top) is_top[*graph.id_number(*node)] = true;

  Edges touching;
  for (const Edge* edge : graph.edges()) {
    // One end among the top keywords is enough, but the edge itself must be in the scope, whatever
    // scopes its ends have.
    if ((is_top[graph.source_number(*edge)] || is_top[graph.target_number(*edge)]) &&
        in_scope(*edge->scopes, scope))
      touching.push_back(edge);
  }
  std::vector<std::string> lines;
  for (const Relation& relation : distinct_relations(graph, touching)) {
    const Edge& edge = *relation.edge;
    lines.push_back(fmt::format("- {} ─[{}]→ {}  ({}{})", graph.label_of(edge.source_id),
                                edge.relation.value_or(""), graph.label_of(edge.target_id), edge.tag,
                                repeats_note(relation)));
    if (lines.size() == LINES_PER_KEYWORD * limit) break;
  }
  return lines;
}

}  // namespace

std::optional<std::string> scoped_prompt_context(std::string_view request,
                                                 std::optional<std::string_view> customer_id, size_t limit) {
  if (text::is_blank(request)) return std::nullopt;
  const View graph;
  const LabelMatcher matcher(request);

  std::string sections;
  const auto add_section = [&](const ScopeFilter& scope, std::string_view title) {
    const std::vector<std::string> lines = relation_lines(graph, matcher, scope, limit);
    if (!lines.empty()) sections += fmt::format("\n\n### {}\n{}", title, text::join(lines, "\n"));
  };
  if (customer_id) add_section(customer_scope(*customer_id), "🏪 이 고객사 특화 맥락");
  add_section(INTERNAL_SCOPE, "🏢 회사 내부 맥락");
  add_section(PUBLIC_SCOPE, "📖 공개 지식 맥락");

  if (sections.empty()) return std::nullopt;
  return "[지식맵 맥락 — 범위별 관련 키워드/연결]" + sections;
}

}  // namespace graph
