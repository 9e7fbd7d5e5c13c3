#include "knowledge/graph_index.h"

#include <algorithm>
#include <future>
#include <mutex>

#include "base/json.h"
#include "base/text.h"
#include "platform/tasks.h"

namespace graph {
namespace {

/// A touch with what orders it among a keyword's.
struct Placed {
  std::uint64_t other_degree;
  Touch touch;
};

/// The better connected other end first, then the fact stated more often, then the stored order: the order of
/// the facts, and for a fact from a keyword to itself, its outgoing touch first.
bool before(const Placed& a, const Placed& b) {
  if (a.other_degree != b.other_degree) return a.other_degree > b.other_degree;
  if (a.touch.relation->count != b.touch.relation->count)
    return a.touch.relation->count > b.touch.relation->count;
  if (a.touch.relation != b.touch.relation) return a.touch.relation < b.touch.relation;
  return a.touch.outgoing && !b.touch.outgoing;
}

}  // namespace

ScopeIndex::ScopeIndex(std::shared_ptr<const Moment> moment, const ScopeFilter& scope)
    : view_(std::move(moment), scope),
      relations_(distinct_relations(view_, view_.edges())),
      degrees_(view_.ids()),
      first_touch_(view_.ids() + 1) {
  // Each keyword's touches lie side by side: first counted, then placed.
  for (const Relation& relation : relations_) {
    const Edge& edge = *relation.edge;
    if (edge.source_id) ++degrees_[view_.source_number(edge)];
    if (edge.target_id) ++degrees_[view_.target_number(edge)];
  }
  for (size_t id = 0; id < degrees_.size(); ++id) first_touch_[id + 1] = first_touch_[id] + degrees_[id];
  std::vector<Placed> placed(first_touch_.back());
  std::vector<std::uint64_t> filled(first_touch_.begin(), first_touch_.end() - 1);
  for (const Relation& relation : relations_) {
    const Edge& edge = *relation.edge;
    const size_t source = view_.source_number(edge);
    const size_t target = view_.target_number(edge);
    if (edge.source_id) placed[filled[source]++] = {degrees_[target], {&relation, true}};
    if (edge.target_id) placed[filled[target]++] = {degrees_[source], {&relation, false}};
  }
  touches_.reserve(placed.size());
  for (size_t id = 0; id + 1 < first_touch_.size(); ++id) {
    const auto begin = placed.begin() + static_cast<std::ptrdiff_t>(first_touch_[id]);
    const auto end = placed.begin() + static_cast<std::ptrdiff_t>(first_touch_[id + 1]);
    std::sort(begin, end, before);
    for (auto at = begin; at != end; ++at) touches_.push_back(at->touch);
  }

  // The best connected first, and of equal ones the first in stored order.
  std::vector<std::pair<std::uint64_t, const Node*>> by_degree;
  by_degree.reserve(view_.nodes().size());
  for (const Node* node : view_.nodes()) by_degree.emplace_back(degree(*node), node);
  std::ranges::sort(by_degree, [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : a.second < b.second;
  });
  ranked_.reserve(by_degree.size());
  for (const auto& [node_degree, node] : by_degree) ranked_.push_back(node);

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
  if (!id) return {};
  return std::span<const Touch>(touches_).subspan(first_touch_[*id],
                                                  first_touch_[*id + 1] - first_touch_[*id]);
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
