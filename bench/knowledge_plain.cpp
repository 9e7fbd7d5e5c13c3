/*
 * Works out by plain walks over all records what the driver's search, statistics, paths and prompt
 * context should answer, so that the benchmark can compare the two. Everything is read from the
 * store in this process, so the records must be saved before a call. Scoring of chunks, scope
 * rules and the splitting into terms come from the program's own functions; what is checked
 * independently is the choosing, counting and walking. The graph functions hold the node and edge
 * collections for as long as they run.
 */
#include "knowledge_plain.h"

#include <algorithm>
#include <map>
#include <ranges>
#include <set>
#include <tuple>

#include "base/text.h"
#include "knowledge/chunk_score.h"
#include "knowledge/graph_rules.h"
#include "store/selection.h"
#include "store/store.h"

namespace bench::plain {
namespace {

using json::text_or;

/// The first `limit` by their member `score`.
Json best(std::vector<Json> scored, size_t limit) {
  // Stable, so that equal scores keep the order of the store, which the comparison with the driver
  // depends on.
  std::ranges::stable_sort(scored, std::greater(),
                           [](const Json& entry) { return json::integer(entry, "score"); });
  // The smaller of the two sizes, because growing the list would fill it up with nulls.
  scored.resize(std::min(limit, scored.size()));
  return scored;
}

store::Records in_scope(std::string_view collection, const std::string& scope) {
  return store::filter(store::load(collection).records(), [&](const Json& record) {
    return graph::in_scope(graph::record_scopes(record), scope);
  });
}

/// The store reads the graph's files again for each lookup unless something holds them; these walks look up a
/// node for every edge.
struct HeldGraph {
  store::Keeping nodes{store::GRAPH_NODES};
  store::Keeping edges{store::GRAPH_EDGES};
};

// The edge's end must name a stored node, as the result of the lookup is used without a check.
std::string label_of(const Json& edge, std::string_view end) {
  return std::string(text_or(**store::find_by_id(store::GRAPH_NODES, text_or(edge, end)), "label"));
}

}  // namespace

Json search(const std::string& query, size_t limit) {
  const corpus::Query parsed(query);
  std::vector<Json> hits;
  for (const store::Record& chunk : store::load(store::CORPUS_CHUNKS)) {
    if (auto hit = corpus::score_chunk(parsed, *chunk)) hits.push_back(std::move(*hit));
  }
  return best(std::move(hits), limit);
}

std::vector<int> top_degrees() {
  const HeldGraph held;
  // A fact that several edges state counts once.
  std::set<std::tuple<std::string, std::string, std::string>> facts;
  for (const store::Record& edge : store::load(store::GRAPH_EDGES)) {
    facts.emplace(label_of(*edge, "sourceId"), json::text_or(*edge, "relation"), label_of(*edge, "targetId"));
  }
  std::map<std::string, int> by_label;
  // Degrees belong to labels, not ids, so nodes of the same label count as one. A fact that joins
  // a label to itself adds two.
  for (const auto& [source, relation, target] : facts) {
    ++by_label[source];
    ++by_label[target];
  }
  std::vector<int> degrees;
  for (const auto& [label, degree] : by_label) degrees.push_back(degree);
  std::ranges::sort(degrees, std::greater());
  // With fewer than ten labels this fills up with zeros.
  degrees.resize(10);
  return degrees;
}

int distance(const std::string& source, const std::string& target) {
  const HeldGraph held;
  int steps = 0;
  // Each pass adds one ring of neighbours, following edges in both directions; equal labels need
  // no pass and give 0.
  for (std::set<std::string> reached = {source}; !reached.contains(target); ++steps) {
    // Compared against the state before the pass, so that a pass goes one step only. With edges
    // a–b and b–c, the first pass from a reaches b and the second c; without the copy, c could be
    // reached in the first.
    const std::set<std::string> before = reached;
    for (const store::Record& edge : store::load(store::GRAPH_EDGES)) {
      const std::string from = label_of(*edge, "sourceId");
      const std::string to = label_of(*edge, "targetId");
      if (before.contains(from) || before.contains(to)) reached.insert({from, to});
    }
    // A pass that adds nothing would repeat for ever.
    if (reached == before) throw std::runtime_error("the labels are not connected");
  }
  return steps;
}

std::string relation_lines(const std::string& request, const std::string& scope, size_t limit) {
  const HeldGraph held;
  const std::string query = graph::normalize_query(request);
  const keywords::Terms terms = keywords::terms_of(query, graph::strip_particle);
  std::vector<Json> matches;
  for (const store::Record& node : in_scope(store::GRAPH_NODES, scope)) {
    const std::string label = text::to_lower(text_or(*node, "label"));
    // A label of two or more characters that occurs in the query earns 3, and each term that
    // contains it or is contained in it adds 1. One matching term thus makes 4, and a label with
    // no match at all is left out.
    int score = text::char_count(label) >= 2 && query.contains(label) ? 3 : 0;
    for (const std::string& term : terms) score += label.contains(term) || term.contains(label);
    if (score > 0) matches.push_back({{"id", text_or(*node, "id")}, {"score", score}});
  }
  std::set<std::string, std::less<>> top;
  for (const Json& match : best(matches, limit)) top.emplace(text_or(match, "id"));

  // Each fact once, at its first edge, with how many edges state it.
  using Fact = std::tuple<std::string, std::string, std::string>;
  std::vector<std::pair<Fact, std::string>> facts;
  std::map<Fact, int> counts;
  for (const store::Record& edge : in_scope(store::GRAPH_EDGES, scope)) {
    // One end among the best nodes is enough. The other may be any node, even one outside the
    // scope, since labels are looked up in the whole collection.
    if (!top.contains(text_or(*edge, "sourceId")) && !top.contains(text_or(*edge, "targetId"))) continue;
    Fact fact{label_of(*edge, "sourceId"), text_or(*edge, "relation"), label_of(*edge, "targetId")};
    // The count is raised for each edge, but only the first one fixes the fact's place and its
    // tag.
    if (counts[fact]++ == 0) facts.emplace_back(std::move(fact), text_or(*edge, "tag"));
  }
  std::string lines;
  // A limit of 6 allows 18 lines. The counts were taken over all the matching edges, so cutting
  // the list does not change them.
  for (const auto& [fact, tag] : facts | std::views::take(3 * limit)) {
    const auto& [source, relation, target] = fact;
    const int count = counts.at(fact);
    // The line break comes first, so the result can follow a heading directly and is empty without
    // facts. A fact stated by three edges ends in its tag and ", ×3".
    lines += fmt::format("\n- {} ─[{}]→ {}  ({}{})", source, relation, target, tag,
                         count > 1 ? fmt::format(", ×{}", count) : "");
  }
  return lines;
}

}  // namespace bench::plain
