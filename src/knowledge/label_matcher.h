// Which keywords of the graph a request or a question speaks of.
#pragma once

#include "knowledge/graph_view.h"
#include "knowledge/keywords.h"

namespace graph {

class LabelMatcher {
 public:
  explicit LabelMatcher(std::string_view request);

  /// At most `limit` matching nodes, best first; equal ones in their order. A label earns three points when
  /// the request holds it, and one for each term that holds it or that it holds.
  Nodes best(const Nodes& nodes, size_t limit) const;

 private:
  std::uint64_t score(std::string_view lower_label) const;

  std::string query_;
  keywords::Terms terms_;
};

}  // namespace graph
