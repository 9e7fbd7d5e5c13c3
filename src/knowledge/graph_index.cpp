#include "knowledge/graph_index.h"

#include <algorithm>
#include <future>
#include <mutex>
#include <numeric>

#include "base/json.h"
#include "base/text.h"
#include "platform/tasks.h"

namespace graph {
namespace {

/// Orders the values by `before`, keeping among equals the order they had. The standard stable sort takes its
/// buffer through a call that the library marks deprecated, which the checks of this code refuse.
template <class Value, class Before>
void order_keeping_ties(std::vector<Value>& values, const Before& before) {
  std::vector<size_t> order(values.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::ranges::sort(order, [&](size_t a, size_t b) {
    if (before(values[a], values[b])) return true;
    return !before(values[b], values[a]) && a < b;
  });
  std::vector<Value> ordered;
  ordered.reserve(values.size());
  for (const size_t index : order) ordered.push_back(std::move(values[index]));
  values = std::move(ordered);
}

}  // namespace

ScopeIndex::ScopeIndex(std::shared_ptr<const Moment> moment, const ScopeFilter& scope)
    : view_(std::move(moment), scope),
      relations_(distinct_relations(view_, view_.edges())),
      degrees_(view_.ids()),
      touching_(view_.ids()) {
  for (const Relation& relation : relations_) {
    const Edge& edge = *relation.edge;
    if (edge.source_id) touching_[view_.source_number(edge)].push_back({&relation, true});
    if (edge.target_id) touching_[view_.target_number(edge)].push_back({&relation, false});
  }
  for (size_t id = 0; id < touching_.size(); ++id) degrees_[id] = touching_[id].size();

  const auto other_degree = [&](const Touch& touch) {
    const Edge& edge = *touch.relation->edge;
    return degrees_[touch.outgoing ? view_.target_number(edge) : view_.source_number(edge)];
  };
  for (std::vector<Touch>& touches : touching_) {
    order_keeping_ties(touches, [&](const Touch& a, const Touch& b) {
      const std::uint64_t degree_a = other_degree(a);
      const std::uint64_t degree_b = other_degree(b);
      return degree_a != degree_b ? degree_a > degree_b : a.relation->count > b.relation->count;
    });
  }

  ranked_ = view_.nodes();
  order_keeping_ties(ranked_, [&](const Node* a, const Node* b) { return degree(*a) > degree(*b); });

  // Of two nodes with one key the first in stored order is found, as a walk through them would find it.
  for (const Node* node : view_.nodes()) {
    if (node->key) by_key_.try_emplace(*node->key, node);
    const std::string_view kind = node->kind.value_or("");
    if (!lower_kinds_.contains(kind)) lower_kinds_.emplace(kind, text::to_lower(kind));
  }
  std::unordered_map<std::string_view, std::uint16_t> kind_numbers;
  ranked_kinds_.reserve(ranked_.size());
  for (const Node* node : ranked_) {
    const std::string_view kind = kind_of(*node);
    const auto [at, added] = kind_numbers.try_emplace(kind, static_cast<std::uint16_t>(kind_names_.size()));
    if (added) kind_names_.emplace_back(kind);
    ranked_kinds_.push_back(at->second);
  }
  for (const Edge* edge : view_.edges()) {
    const auto counted = by_tag_.find(edge->tag);
    if (counted == by_tag_.end())
      by_tag_.emplace(std::string(edge->tag), 1);
    else
      ++counted->second;
  }
}

std::uint64_t ScopeIndex::degree(const Node& node) const {
  const auto id = view_.id_number(node);
  return id ? degrees_[*id] : 0;
}

std::span<const Touch> ScopeIndex::touching(const Node& node) const {
  const auto id = view_.id_number(node);
  return id ? std::span<const Touch>(touching_[*id]) : std::span<const Touch>();
}

const Node* ScopeIndex::find_keyword(std::string_view keyword) const {
  const Node* by_id = view_.find(keyword);
  const auto by_key = by_key_.find(normalize_label(keyword));
  const Node* by_label = by_key == by_key_.end() ? nullptr : by_key->second;
  if (!by_id || !by_label) return by_id ? by_id : by_label;
  // Both point into the moment's nodes, which keep the stored order.
  return std::min(by_id, by_label);
}

std::string_view ScopeIndex::kind_of(const Node& node) const {
  const std::string_view kind = lower_kinds_.at(node.kind.value_or(""));
  return kind.empty() ? OTHER_KIND : kind;
}

std::shared_ptr<const ScopeIndex> scope_index(const ScopeFilter& scope) {
  // Few scopes are looked at in one sitting: the screen's, the customer's that is open, and the areas'.
  constexpr size_t KEPT = 6;
  using Made = std::shared_future<std::shared_ptr<const ScopeIndex>>;
  struct Kept {
    ScopeFilter scope;
    std::shared_ptr<const Moment> moment;
    Made index;
  };
  static std::mutex mutex;
  static std::vector<Kept> kept;

  std::shared_ptr<const Moment> moment = latest_moment();
  std::promise<std::shared_ptr<const ScopeIndex>> making;
  Made index;
  bool made_here = false;
  {
    const std::lock_guard lock(mutex);
    // An index of an earlier moment holds that moment's records; none is read again.
    std::erase_if(kept, [&](const Kept& entry) { return entry.moment != moment; });
    const auto found = std::ranges::find(kept, scope, &Kept::scope);
    if (found != kept.end()) {
      std::rotate(kept.begin(), found, found + 1);
      index = kept.front().index;
    } else {
      if (kept.size() == KEPT) kept.pop_back();
      index = making.get_future().share();
      kept.insert(kept.begin(), {scope, moment, index});
      made_here = true;
    }
  }
  if (!made_here) return index.get();
  // Made outside the lock, so that the indexes of two scopes are made side by side, and whoever asks for
  // this one meanwhile waits for it.
  try {
    making.set_value(std::make_shared<const ScopeIndex>(moment, scope));
  } catch (...) {
    making.set_exception(std::current_exception());
    const std::lock_guard lock(mutex);
    std::erase_if(kept, [&](const Kept& entry) { return entry.moment == moment && entry.scope == scope; });
  }
  return index.get();
}

void warm_up() {
  tasks::in_parallel(2, [](size_t which) {
    try {
      scope_index(which == 0 ? ScopeFilter() : ScopeFilter(INTERNAL_SCOPE));
    } catch (const std::bad_alloc&) {
      // The first view that asks makes it.
    }
  });
}

}  // namespace graph
