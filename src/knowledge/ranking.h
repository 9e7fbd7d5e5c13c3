// Picking the best few of many scored things; common to the corpus and the graph.
#pragma once

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <vector>

namespace corpus {

template <class Item>
struct Scored {
  std::uint64_t score;
  Item item;
};

/// The items of the `count` highest scores, best first; equal scores keep their order.
template <class Item>
std::vector<Item> take_top_hits(const std::vector<Scored<Item>>& hits, size_t count) {
  std::vector<size_t> order(hits.size());
  std::iota(order.begin(), order.end(), 0);
  const auto last = order.begin() + static_cast<std::ptrdiff_t>(std::min(count, order.size()));
  std::partial_sort(order.begin(), last, order.end(), [&](size_t a, size_t b) {
    return hits[a].score != hits[b].score ? hits[a].score > hits[b].score : a < b;
  });

  std::vector<Item> top;
  for (auto at = order.begin(); at != last; ++at) top.push_back(hits[*at].item);
  return top;
}

}  // namespace corpus
