#include "knowledge/graph_view.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "base/json.h"
#include "base/text.h"
#include "base/trace.h"
#include "knowledge/graph_kept_moment.h"
#include "knowledge/graph_moment.h"
#include "platform/tasks.h"

namespace graph {
namespace {

constexpr trace::Target TRACE("tallydesk_lib::graph");

using Number = Moment::Number;
constexpr Number NONE = Moment::NONE;
constexpr Number UNKNOWN_LABEL = Moment::UNKNOWN_LABEL;

/// Of an edge, as the numbers of its ends' labels and of its relation.
struct Fact {
  Number source;
  Number relation;
  Number target;
  bool operator==(const Fact&) const = default;
};

struct FactHash {
  std::size_t operator()(const Fact& fact) const {
    std::uint64_t mixed = (std::uint64_t{fact.source} << 32 | fact.target) ^
                          (std::uint64_t{fact.relation} * 0x9e37'79b9'7f4a'7c15);
    mixed = (mixed ^ (mixed >> 31)) * 0xbf58'476d'1ce4'e5b9;
    return mixed ^ (mixed >> 29);
  }
};

}  // namespace

namespace {

template <class Key, class Hash>
Number number_of(std::unordered_map<Key, Number, Hash>& numbers, const Key& key) {
  return numbers.try_emplace(key, static_cast<Number>(numbers.size())).first->second;
}

std::shared_ptr<const Moment> make_moment(std::shared_ptr<const std::vector<Edge>> edges,
                                          std::shared_ptr<const std::vector<Node>> nodes) {
  auto moment = std::make_shared<Moment>();
  moment->numbers.reserve(nodes->size() + 1);
  const auto id_number = [&](std::string_view id) {
    const Number number = number_of(moment->numbers, id);
    if (number == moment->ids.size()) moment->ids.push_back(id);
    return number;
  };
  id_number("");

  std::unordered_map<std::string_view, Number> labels = {{"?", UNKNOWN_LABEL}};
  labels.reserve(nodes->size() + 1);
  moment->node_ids.reserve(nodes->size());
  moment->node_labels.reserve(nodes->size());
  for (const Node& node : *nodes) {
    moment->node_ids.push_back(node.id ? id_number(*node.id) : NONE);
    moment->node_labels.push_back(node.label ? number_of(labels, *node.label) : UNKNOWN_LABEL);
  }

  std::unordered_map<std::string_view, Number> relations;
  moment->sources.reserve(edges->size());
  moment->targets.reserve(edges->size());
  moment->relations.reserve(edges->size());
  for (const Edge& edge : *edges) {
    moment->sources.push_back(id_number(edge.source_id.value_or("")));
    moment->targets.push_back(id_number(edge.target_id.value_or("")));
    moment->relations.push_back(number_of(relations, edge.relation.value_or("")));
  }

  moment->whole_labels.assign(moment->ids.size(), NONE);
  for (size_t node = 0; node < nodes->size(); ++node) {
    const Number id = moment->node_ids[node];
    if (id != NONE && moment->whole_labels[id] == NONE) moment->whole_labels[id] = moment->node_labels[node];
  }
  std::ranges::replace(moment->whole_labels, NONE, UNKNOWN_LABEL);

  std::unordered_map<Fact, Number, FactHash> facts(edges->size());
  moment->whole_facts.reserve(edges->size());
  for (size_t edge = 0; edge < edges->size(); ++edge) {
    const Fact fact{moment->whole_labels[moment->sources[edge]], moment->relations[edge],
                    moment->whole_labels[moment->targets[edge]]};
    moment->whole_facts.push_back(number_of(facts, fact));
  }
  moment->fact_count = static_cast<Number>(facts.size());

  moment->edges = std::move(edges);
  moment->nodes = std::move(nodes);
  return moment;
}

/// The texts of a collection's lean form, each copied once into large blocks that never move.
class Texts {
 public:
  std::string_view copy(std::string_view text) {
    if (text.size() > BLOCK / 4) {
      // A block of its own, after which the next text starts a new one.
      room_ = 0;
      return {blocks_.emplace_back(text.begin(), text.end()).data(), text.size()};
    }
    if (blocks_.empty() || room_ < text.size()) {
      blocks_.emplace_back().reserve(BLOCK);
      room_ = BLOCK;
    }
    std::vector<char>& block = blocks_.back();
    const size_t at = block.size();
    block.insert(block.end(), text.begin(), text.end());
    room_ -= text.size();
    return {block.data() + at, text.size()};
  }

  /// The same text once however often it comes: ids, labels, relations and kinds repeat.
  std::string_view shared(std::string_view text) {
    if (const auto known = shared_.find(text); known != shared_.end()) return *known;
    return *shared_.insert(copy(text)).first;
  }
  std::optional<std::string_view> shared_if(std::optional<std::string_view> text) {
    return text ? std::optional(shared(*text)) : std::nullopt;
  }

  const Scopes* scopes(const Json& record) { return &*scopes_.insert(record_scopes(record)).first; }

  /// Drops what only the making needed.
  void made() { shared_ = {}; }

 private:
  static constexpr size_t BLOCK = size_t{1} << 20;
  std::deque<std::vector<char>> blocks_;
  size_t room_ = 0;
  std::unordered_set<std::string_view> shared_;
  std::set<Scopes> scopes_;
};

Node lean_node(const Json& record, Texts& texts) {
  Node node{.id = texts.shared_if(json::text(record, "id")),
            .label = texts.shared_if(json::text(record, "label")),
            .kind = texts.shared_if(json::text(record, "kind")),
            .scopes = texts.scopes(record),
            .text = texts.copy(json::compact(record))};
  node.lower_label = texts.shared(text::to_lower(node.label.value_or("")));
  if (node.label) node.key = texts.shared(normalize_label(*node.label));
  return node;
}

Edge lean_edge(const Json& record, Texts& texts) {
  return {.source_id = texts.shared_if(json::text(record, "sourceId")),
          .target_id = texts.shared_if(json::text(record, "targetId")),
          .relation = texts.shared_if(json::text(record, "relation")),
          .tag = texts.shared(json::text_or(record, "tag", EXTRACTED)),
          .has_tag = json::text(record, "tag").has_value(),
          .confidence = json::number(record, "confidence"),
          .scopes = texts.scopes(record)};
}

template <class Element>
struct Decoded {
  Texts texts;
  std::vector<Element> elements;
};

/// The lean form of a collection's latest records, made again only once they changed.
template <class Element>
class Latest {
 public:
  Latest(std::string_view collection, Element (*lean)(const Json&, Texts&))
      : collection_(collection), lean_(lean) {}

  /// The records to decode, unless they are the ones decoded last.
  std::optional<store::Snapshot> changed() const {
    if (elements_ && version_ == store::version(collection_)) return std::nullopt;
    return store::load(collection_);
  }

  void decode(store::Snapshot stored) {
    auto decoded = std::make_shared<Decoded<Element>>();
    decoded->elements.reserve(stored.size());
    for (const store::Record& record : stored) decoded->elements.push_back(lean_(*record, decoded->texts));
    decoded->texts.made();
    elements_ = {decoded, &decoded->elements};
    // A file that could not be read is read again by the next look.
    version_ = stored.unreadable() ? std::nullopt : std::optional(stored.version());
    digest_ = stored.file_digest();
    store::let_go(std::move(stored));
  }

  /// Takes the elements of a moment that was kept for the file as it stands at that version.
  void adopt(std::shared_ptr<const std::vector<Element>> elements, std::uint64_t version,
             crypto::ContentDigest digest) {
    elements_ = std::move(elements);
    version_ = version;
    digest_ = digest;
  }

  const std::shared_ptr<const std::vector<Element>>& elements() const { return elements_; }

  /// The digest of the file that the elements were decoded from, unless they were written meanwhile.
  const std::optional<crypto::ContentDigest>& digest() const { return digest_; }

 private:
  const std::string_view collection_;
  Element (*const lean_)(const Json&, Texts&);
  std::optional<std::uint64_t> version_;
  std::optional<crypto::ContentDigest> digest_;
  std::shared_ptr<const std::vector<Element>> elements_;
};

/// At the first look, the moment that an earlier run kept for the files as they stand, or null.
std::shared_ptr<const Moment> kept_moment(Latest<Edge>& edges, Latest<Node>& nodes) {
  const std::uint64_t edges_version = store::version(store::GRAPH_EDGES);
  const std::uint64_t nodes_version = store::version(store::GRAPH_NODES);
  const std::optional<crypto::ContentDigest> edges_digest = store::file_digest(store::GRAPH_EDGES);
  const std::optional<crypto::ContentDigest> nodes_digest = store::file_digest(store::GRAPH_NODES);
  if (!edges_digest || !nodes_digest) return nullptr;
  std::shared_ptr<const Moment> kept = read_kept_moment({*edges_digest, *nodes_digest});
  // A write meanwhile may have left the file as it was, but not the records.
  if (!kept || store::version(store::GRAPH_EDGES) != edges_version ||
      store::version(store::GRAPH_NODES) != nodes_version)
    return nullptr;
  edges.adopt(kept->edges, edges_version, *edges_digest);
  nodes.adopt(kept->nodes, nodes_version, *nodes_digest);
  TRACE.info("graph read from its lean form: {} nodes, {} edges", kept->nodes->size(), kept->edges->size());
  return kept;
}

}  // namespace

/// The moment of the latest nodes and edges, made once for each pair of them, whichever view asks first.
std::shared_ptr<const Moment> latest_moment() {
  static std::mutex mutex;
  static Latest<Edge> edges(store::GRAPH_EDGES, lean_edge);
  static Latest<Node> nodes(store::GRAPH_NODES, lean_node);
  static std::shared_ptr<const Moment> moment;

  const std::lock_guard lock(mutex);
  if (!moment) moment = kept_moment(edges, nodes);
  const std::uint64_t changes_before = graph_changes();
  // Edges are read first and written last, so a running build never shows an edge before its ends.
  std::optional<store::Snapshot> changed_edges = edges.changed();
  std::optional<store::Snapshot> changed_nodes = nodes.changed();
  if (moment && !changed_edges && !changed_nodes) return moment;

  // The two are decoded side by side; a shortage of memory on either reaches the caller.
  std::exception_ptr failure;
  std::mutex failure_mutex;
  tasks::in_parallel(2, [&](size_t which) {
    try {
      if (which == 0 && changed_edges) edges.decode(*std::exchange(changed_edges, std::nullopt));
      if (which == 1 && changed_nodes) nodes.decode(*std::exchange(changed_nodes, std::nullopt));
    } catch (...) {
      const std::lock_guard failed(failure_mutex);
      failure = std::current_exception();
    }
  });
  if (failure) std::rethrow_exception(failure);
  moment = make_moment(edges.elements(), nodes.elements());
  // An empty graph is read at once, and its files may not even be there.
  const bool empty = moment->nodes->empty() && moment->edges->empty();
  if (edges.digest() && nodes.digest() && !empty)
    keep_moment(moment, {*edges.digest(), *nodes.digest()}, changes_before);
  return moment;
}

namespace {

template <class Element>
std::vector<const Element*> within(const std::vector<Element>& elements, const ScopeFilter& scope) {
  std::vector<const Element*> kept;
  for (const Element& element : elements) {
    if (in_scope(*element.scopes, scope)) kept.push_back(&element);
  }
  return kept;
}

}  // namespace

Json Node::value() const {
  // The text was made from a value, so it reads back.
  return json::parse(text).value_or(Json());
}

View::View(const ScopeFilter& scope) : View(latest_moment(), scope) {}

View::View(std::shared_ptr<const Moment> moment, const ScopeFilter& scope)
    : moment_(std::move(moment)),
      whole_(!scope),
      edges_(within(*moment_->edges, scope)),
      nodes_(within(*moment_->nodes, scope)),
      first_node_(moment_->ids.size(), nullptr) {
  for (const Node* node : nodes_) {
    const Number id = moment_->node_ids[moment_->index_of(node)];
    if (id != NONE && !first_node_[id]) first_node_[id] = node;
  }
}

const Node* View::find(std::string_view id) const {
  const auto found = moment_->numbers.find(id);
  return found == moment_->numbers.end() ? nullptr : first_node_[found->second];
}

const Node* View::source_of(const Edge& edge) const {
  return first_node_[source_number(edge)];
}

const Node* View::target_of(const Edge& edge) const {
  return first_node_[target_number(edge)];
}

std::string_view View::label_of(std::optional<std::string_view> id) const {
  const Node* node = find(id.value_or(""));
  return node && node->label ? *node->label : "?";
}

std::uint32_t View::label_number(std::uint32_t id) const {
  const Node* node = first_node_[id];
  return node ? moment_->node_labels[moment_->index_of(node)] : UNKNOWN_LABEL;
}

std::unordered_map<std::string_view, std::uint64_t> View::degrees() const {
  std::vector<std::uint64_t> by_number(moment_->ids.size());
  for (const auto& [edge, count] : distinct_relations(*this, edges_)) {
    const size_t at = moment_->index_of(edge);
    if (edge->source_id) ++by_number[moment_->sources[at]];
    if (edge->target_id) ++by_number[moment_->targets[at]];
  }
  std::unordered_map<std::string_view, std::uint64_t> degrees(nodes_.size());
  for (Number id = 0; id < by_number.size(); ++id) {
    if (by_number[id] > 0) degrees.emplace(moment_->ids[id], by_number[id]);
  }
  return degrees;
}

size_t View::ids() const {
  return moment_->ids.size();
}

std::optional<size_t> View::id_number(const Node& node) const {
  const Number id = moment_->node_ids[moment_->index_of(&node)];
  return id == NONE ? std::nullopt : std::optional<size_t>(id);
}

size_t View::source_number(const Edge& edge) const {
  return moment_->sources[moment_->index_of(&edge)];
}

size_t View::target_number(const Edge& edge) const {
  return moment_->targets[moment_->index_of(&edge)];
}

std::vector<Relation> distinct_relations(const View& graph, const Edges& edges) {
  const Moment& moment = *graph.moment_;
  std::vector<Relation> relations;
  const auto count = [&](const Edge* edge, auto& position) {
    if (position == NONE) {
      position = static_cast<Number>(relations.size());
      relations.push_back({edge, 1});
    } else {
      ++relations[position].count;
    }
  };

  // Where every end of these edges has the label that the whole graph gives it, their facts are the whole
  // graph's, and counting them needs no more than an array. A scope that leaves out a node makes its id "?".
  const auto labelled_as_whole = [&](const Edge* edge) {
    const size_t at = moment.index_of(edge);
    return graph.label_number(moment.sources[at]) == moment.whole_labels[moment.sources[at]] &&
           graph.label_number(moment.targets[at]) == moment.whole_labels[moment.targets[at]];
  };
  if (graph.whole_ || std::ranges::all_of(edges, labelled_as_whole)) {
    std::vector<Number> position_of(moment.fact_count, NONE);
    for (const Edge* edge : edges) count(edge, position_of[moment.whole_facts[moment.index_of(edge)]]);
    return relations;
  }

  std::unordered_map<Fact, Number, FactHash> position_of(edges.size());
  for (const Edge* edge : edges) {
    const size_t at = moment.index_of(edge);
    const Fact fact{graph.label_number(moment.sources[at]), moment.relations[at],
                    graph.label_number(moment.targets[at])};
    count(edge, position_of.try_emplace(fact, NONE).first->second);
  }
  return relations;
}

Json values_of(const Nodes& nodes) {
  Json values = Json::array();
  for (const Node* node : nodes) values.push_back(node->value());
  return values;
}

std::string repeats_note(const Relation& relation) {
  return relation.count > 1 ? fmt::format(", ×{}", relation.count) : "";
}

}  // namespace graph
