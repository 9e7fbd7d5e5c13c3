// The latest state of the graph: its records decoded, side by side, from the files' text or from what the
// store holds, or read from the lean form that an earlier run kept, and numbered for every view.
#include <algorithm>
#include <array>
#include <atomic>
#include <deque>
#include <map>
#include <mutex>
#include <ranges>
#include <set>
#include <unordered_set>

#include "base/json.h"
#include "base/json_members.h"
#include "base/text.h"
#include "base/trace.h"
#include "knowledge/first_numbers.h"
#include "knowledge/graph_kept_moment.h"
#include "knowledge/graph_moment.h"
#include "knowledge/graph_rules.h"
#include "platform/tasks.h"
#include "store/store.h"

namespace graph {
namespace {

constexpr trace::Target TRACE("tallydesk_lib::graph");

using Number = Moment::Number;
constexpr Number NONE = Moment::NONE;
constexpr Number UNKNOWN_LABEL = Moment::UNKNOWN_LABEL;

}  // namespace

namespace {

/// The numbers of keys in the order in which each first appears.
template <class Key, class Hash = std::hash<Key>>
std::vector<Number> numbers_of(const std::vector<Key>& keys, Number& distinct) {
  return first_numbers(
      keys.size(), [&](size_t index) -> const Key& { return keys[index]; }, Hash(), distinct);
}

std::shared_ptr<const Moment> make_moment(std::shared_ptr<const std::vector<Edge>> edges,
                                          std::shared_ptr<const std::vector<Node>> nodes) {
  auto moment = std::make_shared<Moment>();
  Number distinct = 0;

  // The empty id first, then the nodes' ids, then each edge's ends.
  std::vector<std::string_view> ids{""};
  ids.reserve(1 + nodes->size() + 2 * edges->size());
  for (const Node& node : *nodes) {
    if (node.id) ids.push_back(*node.id);
  }
  for (const Edge& edge : *edges) {
    ids.push_back(edge.source_id.value_or(""));
    ids.push_back(edge.target_id.value_or(""));
  }
  const std::vector<Number> id_numbers = numbers_of(ids, distinct);
  moment->ids.reserve(distinct);
  for (size_t at = 0; at < ids.size(); ++at) {
    if (id_numbers[at] == moment->ids.size()) moment->ids.push_back(ids[at]);
  }
  moment->numbers.reserve(distinct);
  for (Number number = 0; number < distinct; ++number) moment->numbers.emplace(moment->ids[number], number);
  auto next_id = id_numbers.begin() + 1;
  moment->node_ids.reserve(nodes->size());
  for (const Node& node : *nodes) moment->node_ids.push_back(node.id ? *next_id++ : NONE);
  moment->sources.reserve(edges->size());
  moment->targets.reserve(edges->size());
  for (size_t edge = 0; edge < edges->size(); ++edge) {
    moment->sources.push_back(*next_id++);
    moment->targets.push_back(*next_id++);
  }

  // "?" first, which stands for a node without a label too.
  std::vector<std::string_view> labels{"?"};
  labels.reserve(1 + nodes->size());
  for (const Node& node : *nodes) {
    if (node.label) labels.push_back(*node.label);
  }
  const std::vector<Number> label_numbers = numbers_of(labels, distinct);
  auto next_label = label_numbers.begin() + 1;
  moment->node_labels.reserve(nodes->size());
  for (const Node& node : *nodes) moment->node_labels.push_back(node.label ? *next_label++ : UNKNOWN_LABEL);

  std::vector<std::string_view> relations;
  relations.reserve(edges->size());
  for (const Edge& edge : *edges) relations.push_back(edge.relation.value_or(""));
  moment->relations = numbers_of(relations, distinct);

  moment->whole_labels.assign(moment->ids.size(), NONE);
  for (size_t node = 0; node < nodes->size(); ++node) {
    const Number id = moment->node_ids[node];
    if (id != NONE && moment->whole_labels[id] == NONE) moment->whole_labels[id] = moment->node_labels[node];
  }
  std::ranges::replace(moment->whole_labels, NONE, UNKNOWN_LABEL);

  std::vector<Fact> facts;
  facts.reserve(edges->size());
  for (size_t edge = 0; edge < edges->size(); ++edge) {
    facts.push_back({moment->whole_labels[moment->sources[edge]], moment->relations[edge],
                     moment->whole_labels[moment->targets[edge]]});
  }
  moment->whole_facts = numbers_of<Fact, FactHash>(facts, moment->fact_count);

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

  /// The scopes of a record whose member holds this text, or that has none: few texts come, and often.
  const Scopes* scopes(std::optional<std::string_view> member) {
    const std::string_view text = member.value_or("");
    if (const auto known = scopes_by_text_.find(text); known != scopes_by_text_.end()) return known->second;
    Json record = Json::object();
    if (member) record["scopes"] = json::parse(*member).value_or(Json());
    return scopes_by_text_.emplace(text, scopes(record)).first->second;
  }

  /// Drops what only the making needed.
  void made() {
    shared_ = {};
    scopes_by_text_ = {};
  }

 private:
  static constexpr size_t BLOCK = size_t{1} << 20;
  std::deque<std::vector<char>> blocks_;
  size_t room_ = 0;
  std::unordered_set<std::string_view> shared_;
  std::set<Scopes> scopes_;
  std::map<std::string, const Scopes*, std::less<>> scopes_by_text_;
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

/// A record's members as its text holds them, for the few that a lean form takes: building its whole value
/// would cost most of the reading.
class Members {
 public:
  bool read(std::string_view text) { return json::read_members(text, members_); }

  /// The member's text; the record's last where it has two of the key, as its value keeps.
  std::optional<std::string_view> member(std::string_view key) const {
    const auto found = std::ranges::find(members_ | std::views::reverse, key, &json::MemberText::key);
    return found == members_.rend() ? std::nullopt : std::optional(found->value);
  }

  /// As `json::text` reads it from the value. Valid until the next call.
  std::optional<std::string_view> text(std::string_view key) {
    const std::optional<std::string_view> value = member(key);
    return value ? json::string_of(*value, decoded_) : std::nullopt;
  }

  std::optional<double> number(std::string_view key) const {
    const std::optional<std::string_view> value = member(key);
    return value ? json::number_of(*value) : std::nullopt;
  }

 private:
  std::vector<json::MemberText> members_;
  std::string decoded_;
};

/// As `lean_node` gives it from the record's value; none when the text is not read so.
std::optional<Node> lean_node(std::string_view record, Members& members, Texts& texts) {
  if (!members.read(record)) return std::nullopt;
  Node node{.id = texts.shared_if(members.text("id")),
            .label = texts.shared_if(members.text("label")),
            .kind = texts.shared_if(members.text("kind")),
            .scopes = texts.scopes(members.member("scopes")),
            .text = texts.copy(json::without_space(record))};
  node.lower_label = texts.shared(text::to_lower(node.label.value_or("")));
  if (node.label) node.key = texts.shared(normalize_label(*node.label));
  return node;
}

std::optional<Edge> lean_edge(std::string_view record, Members& members, Texts& texts) {
  if (!members.read(record)) return std::nullopt;
  const std::optional<std::string_view> tag = members.text("tag");
  return Edge{.source_id = texts.shared_if(members.text("sourceId")),
              .target_id = texts.shared_if(members.text("targetId")),
              .relation = texts.shared_if(members.text("relation")),
              .tag = texts.shared(members.text("tag").value_or(EXTRACTED)),
              .has_tag = tag.has_value(),
              .confidence = members.number("confidence"),
              .scopes = texts.scopes(members.member("scopes"))};
}

template <class Element>
struct Decoded {
  /// One for each part that was decoded on a thread of its own.
  std::vector<Texts> texts;
  std::vector<Element> elements;
};

/// Below this many records a part costs more than it saves.
constexpr size_t PART = 2'000;
using tasks::MOST_PARTS;

/// Decodes `count` records in parts side by side, each into texts of its own: `decode(part, index, texts,
/// element)` makes one, and false from it ends the decoding with none. `decoded(part, index)` follows each
/// record of a part.
template <class Element, class Decode, class Follow>
std::shared_ptr<Decoded<Element>> decode_in_parts(size_t count, const Decode& decode, const Follow& decoded) {
  const size_t parts = tasks::parts_for(count, PART);
  const size_t share = (count + parts - 1) / parts;
  auto made = std::make_shared<Decoded<Element>>();
  made->texts.resize(parts);
  made->elements.resize(count);
  std::atomic<bool> failed = false;
  // A shortage of memory on any part reaches the caller.
  tasks::in_parallel(parts, [&](size_t part) {
    Texts& texts = made->texts[part];
    const size_t end = std::min(count, (part + 1) * share);
    for (size_t index = part * share; index < end && !failed; ++index) {
      if (!decode(part, index, texts, made->elements[index])) failed = true;
      decoded(part, index);
    }
    texts.made();
  });
  return failed ? nullptr : made;
}

/// The lean form of a collection's latest records, made again only once they changed.
template <class Element>
class Latest {
 public:
  using Lean = Element (*)(const Json&, Texts&);
  using LeanOfText = std::optional<Element> (*)(std::string_view, Members&, Texts&);

  Latest(std::string_view collection, Lean lean, LeanOfText lean_of_text)
      : collection_(collection), lean_(lean), lean_of_text_(lean_of_text) {}

  /// The file's text where the store can give it, so that no record is built as a value first; else the
  /// store's records.
  struct Stored {
    std::optional<store::RecordTexts> texts;
    std::optional<store::Snapshot> records;
  };

  /// The records to decode, unless they are the ones decoded last.
  std::optional<Stored> changed() const {
    if (elements_ && version_ == store::version(collection_)) return std::nullopt;
    Stored stored{.texts = store::read_record_texts(collection_)};
    if (!stored.texts) stored.records = store::load(collection_);
    return stored;
  }

  /// From the store's records where the text holds a record that does not parse, so that the store's rules
  /// for a damaged file hold.
  void decode(Stored stored) {
    if (stored.texts && decode(*stored.texts)) return;
    decode(stored.records ? *std::move(stored.records) : store::load(collection_));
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
  /// False when a record does not parse.
  bool decode(store::RecordTexts& stored) {
    const std::vector<std::string_view>& records = stored.records;
    const std::string_view text = stored.text.view();
    const auto offset = [&](size_t index) {
      return static_cast<size_t>(records[index].data() - text.data());
    };
    // Each part gives back the text of its own records as it goes, so that the text and all the elements
    // are never in memory at once.
    constexpr size_t RELEASED_AT_ONCE = size_t{256} << 10;
    std::array<size_t, MOST_PARTS> released;
    released.fill(SIZE_MAX);
    std::array<Members, MOST_PARTS> members;
    const auto decode_one = [&](size_t part, size_t index, Texts& texts, Element& element) {
      std::optional<Element> lean = lean_of_text_(records[index], members[part], texts);
      if (!lean) {
        Result<Json> value = json::parse(records[index]);
        if (!value) return false;
        lean = lean_(*value, texts);
      }
      element = *std::move(lean);
      return true;
    };
    const auto follow = [&](size_t part, size_t index) {
      size_t& from = released[part];
      if (from == SIZE_MAX) from = offset(index);
      const size_t done = offset(index) + records[index].size();
      if (done - from >= RELEASED_AT_ONCE) {
        stored.text.free_memory(from, done);
        from = done;
      }
    };
    std::shared_ptr<Decoded<Element>> made = decode_in_parts<Element>(records.size(), decode_one, follow);
    if (!made) return false;
    elements_ = {made, &made->elements};
    version_ = stored.version;
    digest_ = stored.file_digest;
    return true;
  }

  void decode(store::Snapshot stored) {
    const store::Records& records = stored.records();
    std::shared_ptr<Decoded<Element>> made = decode_in_parts<Element>(
        records.size(),
        [&](size_t, size_t index, Texts& texts, Element& element) {
          element = lean_(*records[index], texts);
          return true;
        },
        [](size_t, size_t) {});
    elements_ = {made, &made->elements};
    // A file that could not be read is read again by the next look.
    version_ = stored.unreadable() ? std::nullopt : std::optional(stored.version());
    digest_ = stored.file_digest();
    store::let_go(std::move(stored));
  }

  const std::string_view collection_;
  const Lean lean_;
  const LeanOfText lean_of_text_;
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
  static Latest<Edge> edges(store::GRAPH_EDGES, lean_edge, lean_edge);
  static Latest<Node> nodes(store::GRAPH_NODES, lean_node, lean_node);
  static std::shared_ptr<const Moment> moment;

  const std::lock_guard lock(mutex);
  if (!moment) moment = kept_moment(edges, nodes);
  const std::uint64_t changes_before = graph_changes();
  // Edges are read first and written last, so a running build never shows an edge before its ends.
  auto changed_edges = edges.changed();
  auto changed_nodes = nodes.changed();
  if (moment && !changed_edges && !changed_nodes) return moment;

  // Each is decoded in parts side by side; a shortage of memory reaches the caller.
  if (changed_edges) edges.decode(*std::move(changed_edges));
  if (changed_nodes) nodes.decode(*std::move(changed_nodes));
  moment = make_moment(edges.elements(), nodes.elements());
  // An empty graph is read at once, and its files may not even be there.
  const bool empty = moment->nodes->empty() && moment->edges->empty();
  if (edges.digest() && nodes.digest() && !empty)
    keep_moment(moment, {*edges.digest(), *nodes.digest()}, changes_before);
  return moment;
}

}  // namespace graph
