/*
 * Picks the part of the graph that bears on a question or a keyword, and returns it as JSON, with
 * text from the LLM where that is wanted. A question goes from seed nodes to a sub-graph grown
 * around them, then to distinct relations, which feed both the prompt and the answer. The keyword
 * functions read the scope's index instead and walk the touches of one node. `explain` is
 * `neighbours` plus one request, so the model sees the same lists that the caller gets back as
 * `raw`. Failures, whether an unknown keyword or a failed request, are passed up through `TRY`.
 */
#include "knowledge/graph_questions.h"

#include <ranges>

#include "base/text.h"
#include "knowledge/graph_index.h"
#include "knowledge/label_matcher.h"
#include "knowledge/ranking.h"
#include "knowledge/texts.h"
#include "llm/llm.h"

namespace graph {
namespace {

constexpr size_t MATCHED_SEEDS = 20;
constexpr size_t FALLBACK_SEEDS = 15;
// Counts distinct relations, not stored edges: a fact stated by five edges uses up one of the 80.
constexpr size_t EDGES_IN_PROMPT = 80;
constexpr size_t EDGES_IN_ANSWER = 40;
// Applies to each direction on its own, so a keyword can list up to 80 relations in all.
constexpr size_t EXPLAINED_RELATIONS = 40;

constexpr std::string_view EMPTY_GRAPH =
    "선택한 범위의 지식맵이 비어 있습니다. 🕸 지식맵 탭에서 [지식맵 만들기] 를 먼저 실행해주세요.";

Result<std::string> ask(std::string_view system, std::string prompt, double temperature,
                        std::uint32_t max_tokens) {
  llm::ChatRequest request = llm::request_to_active_provider(std::move(prompt));
  request.system = system;
  request.temperature = temperature;
  request.max_tokens = max_tokens;
  return TRY(llm::complete(request)).content;
}

/// `ends` with what the relation says about them, and how many edges say it.
Json describe(const Relation& relation, Json ends) {
  ends["relation"] = json::or_null(relation.edge->relation);
  // An edge without a tag of its own is given as null here, although its `tag` member can still be
  // read.
  ends["tag"] = relation.edge->has_tag ? Json(relation.edge->tag) : Json();
  ends["confidence"] = json::or_null(relation.edge->confidence);
  ends["count"] = relation.count;
  return ends;
}

Nodes best_connected(const View& graph) {
  auto degrees = graph.degrees();
  std::vector<corpus::Scored<const Node*>> nodes;
  for (const Node* node : graph.nodes()) {
    // Degrees are looked up by id, so a node without one cannot be ranked and never becomes a
    // fallback seed.
    if (node->id) nodes.push_back({degrees[*node->id], node});
  }
  return corpus::take_top_hits(nodes, FALLBACK_SEEDS);
}

/// One pass in stored order: an edge joins when a seed or an earlier edge has reached one of its ends.
Edges grow_subgraph(const View& graph, const Nodes& seeds) {
  std::vector<bool> reached(graph.ids());
  for (const Node* seed : seeds) {
    if (const auto id = graph.id_number(*seed)) reached[*id] = true;
  }
  Edges taken;
  for (const Edge* edge : graph.edges()) {
    if (!edge->source_id || !edge->target_id) continue;
    const size_t source = graph.source_number(*edge);
    const size_t target = graph.target_number(*edge);
    if (!reached[source] && !reached[target]) continue;
    // Both ends count as reached from here on, which makes the result depend on the stored order.
    // With seed A and the edges A-B, B-C, both are taken; stored as B-C, A-B, only A-B is, because
    // B was not yet reached when B-C came by.
    reached[source] = reached[target] = true;
    taken.push_back(edge);
  }
  return taken;
}

std::string question_prompt(std::string_view question, const View& graph,
                            const std::vector<Relation>& subgraph, bool fallback) {
  std::string prompt = fmt::format("질문: {}\n\n[관련 서브지식맵]\n", question);
  // The relations are cut off in the order they arrive in, without ranking; later ones are not
  // shown to the model.
  for (const Relation& relation : subgraph | std::views::take(EDGES_IN_PROMPT)) {
    const Edge& edge = *relation.edge;
    prompt +=
        fmt::format("- {} --[{}]--> {}  ({}{})\n", graph.label_of(edge.source_id), edge.relation.value_or(""),
                    graph.label_of(edge.target_id), edge.tag, repeats_note(relation));
  }
  // Tells the model that the relations come from the fallback seeds and not from keywords matched
  // in the question.
  if (fallback) prompt.append("\n\n").append(texts::question_fallback_note_txt);
  return prompt;
}

Json first_edges(const View& graph, const std::vector<Relation>& subgraph) {
  Json edges = Json::array();
  for (const Relation& relation : subgraph | std::views::take(EDGES_IN_ANSWER)) {
    const Edge& edge = *relation.edge;
    // The ids are dereferenced without a test. That holds because `grow_subgraph` drops edges that
    // lack either end, so a sub-graph from another source would have to do the same.
    edges.push_back(describe(relation, {{"sourceId", *edge.source_id},
                                        {"sourceLabel", graph.label_of(edge.source_id)},
                                        {"targetId", *edge.target_id},
                                        {"targetLabel", graph.label_of(edge.target_id)}}));
  }
  return edges;
}

}  // namespace

Result<Json> query(const std::string& question, const ScopeFilter& scope) {
  if (text::is_blank(question)) return fail("질문이 비어있습니다.");
  const View graph(scope);
  Nodes seeds = LabelMatcher(question).best(graph.nodes(), MATCHED_SEEDS);
  // Remembered before `seeds` is refilled, since afterwards the two cases look alike.
  const bool fallback = seeds.empty();
  if (fallback) seeds = best_connected(graph);
  // Neither the question nor the ranking gave a seed, so there is nothing to ask about and the
  // request is not made.
  if (seeds.empty()) return Json{{"answer", EMPTY_GRAPH}, {"seeds", Json::array()}};

  // The sub-graph grows over every edge; the model and the page are told each fact once.
  const std::vector<Relation> subgraph = distinct_relations(graph, grow_subgraph(graph, seeds));
  const std::string answer =
      TRY(ask(texts::question_system_txt, question_prompt(text::trim(question), graph, subgraph, fallback),
              0.2, 600));
  // `edgesUsed` is the size of the whole sub-graph, not of either list. With 100 distinct
  // relations the prompt carries 80, `edges` holds 40 and `edgesUsed` says 100.
  return Json{{"answer", answer},
              {"seeds", values_of(seeds)},
              {"edges", first_edges(graph, subgraph)},
              {"edgesUsed", subgraph.size()},
              {"fallback", fallback}};
}

Result<Json> neighbours(const std::string& keyword, const ScopeFilter& scope) {
  const auto index = scope_index(scope);
  const Node* node = index->find_keyword(keyword);
  if (!node) return fail("키워드 없음: {}", keyword);

  // The page lists these, and the explanation's prompt carries them: each fact once, and of a keyword that
  // has thousands, the most telling, which are those of its best-connected neighbours.
  Json lists = {{"outgoing", Json::array()}, {"incoming", Json::array()}};
  size_t outgoing = 0;
  size_t incoming = 0;
  for (const Touch& touch : index->touching(*node)) {
    size_t& listed = touch.outgoing ? outgoing : incoming;
    // The counter goes up even when the relation is not listed, so the totals stay complete. With
    // 45 outgoing relations, 40 are listed and `outgoingTotal` is 45.
    if (listed++ >= EXPLAINED_RELATIONS) continue;
    const Edge& edge = *touch.relation->edge;
    // The far end of the relation as seen from `node`: the target when it goes out, the source
    // when it comes in.
    const auto other = touch.outgoing ? edge.target_id : edge.source_id;
    lists[touch.outgoing ? "outgoing" : "incoming"].push_back(
        describe(*touch.relation, {{"otherLabel", index->view().label_of(other)}}));
  }
  return Json{{"node", node->value()},
              {"outgoing", std::move(lists["outgoing"])},
              {"incoming", std::move(lists["incoming"])},
              {"outgoingTotal", outgoing},
              {"incomingTotal", incoming}};
}

Result<Json> neighbourhood(const std::string& keyword, size_t offset, size_t limit,
                           const ScopeFilter& scope) {
  const auto index = scope_index(scope);
  const Node* node = index->find_keyword(keyword);
  if (!node) return fail("키워드 없음: {}", keyword);

  const View& graph = index->view();
  const std::span<const Touch> touches = index->touching(*node);
  Json relations = Json::array();
  // An offset past the end gives an empty page instead of an error, and `total` still reports the
  // full number.
  for (const Touch& touch : touches | std::views::drop(offset) | std::views::take(limit)) {
    const Edge& edge = *touch.relation->edge;
    const auto other_id = touch.outgoing ? edge.target_id : edge.source_id;
    // Null when no node of the scope holds the id at that end; the relation is still listed, with
    // `OTHER_KIND` and degree 0.
    const Node* other = touch.outgoing ? graph.target_of(edge) : graph.source_of(edge);
    relations.push_back(describe(*touch.relation, {{"outgoing", touch.outgoing},
                                                   {"otherId", json::or_null(other_id)},
                                                   {"otherLabel", graph.label_of(other_id)},
                                                   {"otherKind", other ? index->kind_of(*other) : OTHER_KIND},
                                                   {"otherDegree", other ? index->degree(*other) : 0}}));
  }
  return Json{{"node", node->value()},
              {"degree", index->degree(*node)},
              {"offset", offset},
              {"total", touches.size()},
              {"relations", std::move(relations)}};
}

Result<Json> explain(const std::string& keyword, const ScopeFilter& scope) {
  // An unknown keyword fails here, before any request is made.
  Json raw = TRY(neighbours(keyword, scope));
  const std::string explanation =
      TRY(ask(texts::explanation_system_txt, "다음 키워드의 주변 지식맵를 요약하세요.\n" + json::pretty(raw),
              0.3, 400));
  // `raw` can be moved only now, after the prompt was written from it. If the request fails, the
  // whole call fails and the neighbourhood is not returned on its own.
  return Json{{"explanation", explanation}, {"raw", std::move(raw)}};
}

}  // namespace graph
