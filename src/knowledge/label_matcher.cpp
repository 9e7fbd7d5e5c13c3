#include "knowledge/label_matcher.h"

#include "base/text.h"
#include "knowledge/ranking.h"

namespace graph {

LabelMatcher::LabelMatcher(std::string_view request)
    : query_(normalize_query(text::trim(request))), terms_(keywords::terms_of(query_, strip_particle)) {}

Nodes LabelMatcher::best(const Nodes& nodes, size_t limit) const {
  std::vector<corpus::Scored<const Node*>> matches;
  for (const Node* node : nodes) {
    if (const std::uint64_t points = score(node->lower_label)) matches.push_back({points, node});
  }
  return corpus::take_top_hits(matches, limit);
}

std::uint64_t LabelMatcher::score(std::string_view lower_label) const {
  constexpr std::uint64_t NAMED_IN_FULL = 3;
  if (text::is_blank(lower_label)) return 0;

  // Terms are parts of the query, so none of them holds a label that the query lacks.
  const bool named = keywords::contains(query_, lower_label);
  std::uint64_t points = named && text::char_count(lower_label) >= keywords::MIN_CHARS ? NAMED_IN_FULL : 0;
  for (const std::string_view term : terms_) {
    if (lower_label.contains(term) || (named && term.contains(lower_label))) ++points;
  }
  return points;
}

}  // namespace graph
