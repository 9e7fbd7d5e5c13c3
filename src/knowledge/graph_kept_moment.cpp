/*
 * Keeps a moment of the graph on disk in a compact binary form, so that a later read can take it
 * up without decoding the stored records. `Writer` and `decode` are mirror images and must name
 * the same arrays in the same order. A file is used only if its header matches this program and
 * the digests of the stored edges and nodes, and its body matches its own digest. Writing happens
 * in one background task that takes the newest waiting moment, and a change count keeps a moment
 * read before `drop_kept_moment` from being written after it.
 */
#include "knowledge/graph_kept_moment.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <mutex>
#include <optional>
#include <span>
#include <type_traits>
#include <unordered_map>

#include "base/atomic_write.h"
#include "base/reading.h"
#include "base/trace.h"
#include "core/build_settings.h"
#include "knowledge/graph_moment.h"
#include "platform/tasks.h"
#include "store/store.h"

namespace graph {
namespace {

constexpr trace::Target TRACE("tallydesk_lib::graph");

// The file: a header, then the texts that every record points into, then the records and the moment's
// numbers, each part 8-byte aligned. Numbers are the machine's own, which the header names.
constexpr char MAGIC[8] = {'T', 'D', 'G', 'R', 'A', 'P', 'H', '\n'};
// Written as a plain number, so a machine of the opposite byte order reads 0x04030201 and turns
// the file down.
constexpr std::uint32_t ORDER_MARK = 0x0102'0304;
/// Made anew whenever the lean form, or the way records are decoded into it, changes.
constexpr std::uint32_t LAYOUT = 1;
constexpr size_t VERSION_BYTES = 24;
// Kept out of the range of real sizes and offsets, so that an absent text and an empty one, of
// size 0, stay apart.
constexpr std::uint32_t ABSENT = std::numeric_limits<std::uint32_t>::max();

// Goes to the file and back as raw bytes, so any change to its fields changes the file's form.
struct Header {
  char magic[8];
  std::uint32_t byte_order;
  std::uint32_t layout;
  /// The program's version, which may decode records otherwise.
  char version[VERSION_BYTES];
  crypto::ContentDigest edges;
  crypto::ContentDigest nodes;
  std::uint64_t body_size;
  crypto::ContentDigest body;
};

// A piece of the file's texts: offset 10 and size 4 stand for the bytes 10 to 13 of that array.
struct Text {
  std::uint32_t offset;
  /// ABSENT for a text that is not there.
  std::uint32_t size;
};

struct NodeRecord {
  Text id, label, lower_label, key, kind, text;
  std::uint32_t scopes;
  // Brings the record to 56 bytes, six texts of 8 and two numbers of 4, which is a multiple of 8.
  std::uint32_t unused;
};

// The tag's text is stored for every edge; this bit carries the edge's `has_tag` beside it.
constexpr std::uint32_t HAS_TAG = 1;
constexpr std::uint32_t HAS_CONFIDENCE = 2;

struct EdgeRecord {
  Text source, target, relation, tag;
  std::uint32_t scopes;
  std::uint32_t flags;
  // Means something only with HAS_CONFIDENCE, which tells a confidence of 0 from none. It starts
  // at byte 40, so the record has no padding with undefined bytes.
  double confidence;
};

using Number = Moment::Number;

/// None while the store has no folder.
std::optional<fs::path> kept_file() {
  const std::optional<fs::path> folder = store::folder();
  return folder ? std::optional(*folder / "corpusGraph.lean") : std::nullopt;
}

// A longer version is cut and a shorter one filled with zeros. The field may thus lack a closing
// zero and is compared as bytes, not as a string.
void version_into(char (&version)[VERSION_BYTES]) {
  std::memset(version, 0, VERSION_BYTES);
  std::memcpy(version, build::VERSION.data(), std::min(build::VERSION.size(), VERSION_BYTES));
}

/// A form that does not fit the file's numbers, which is then not written.
struct TooLarge {};

/// What `make` gives for each element, in their order.
template <class Element, class Make>
auto each(const std::vector<Element>& elements, const Make& make) {
  std::vector<std::invoke_result_t<const Make&, const Element&>> made;
  made.reserve(elements.size());
  for (const Element& element : elements) made.push_back(make(element));
  return made;
}

// Makes one body: its tables of texts and scope sets grow while the records are made, and the
// records hold places in them.
class Writer {
 public:
  Text text(std::string_view text) {
    if (text.size() >= ABSENT) throw TooLarge();
    // Known by address and size, not by content, so views of the same place share one copy without
    // any text being compared. The moment must stay alive meanwhile.
    const auto [known, added] = offsets_.try_emplace({text.data(), text.size()}, 0);
    if (added) {
      // Keeps every offset within 32 bits. With 10 bytes gathered, a new text of 4 gets offset 10
      // and the next new one 14.
      if (texts_.size() + text.size() >= ABSENT) throw TooLarge();
      known->second = static_cast<std::uint32_t>(texts_.size());
      texts_.append(text);
    }
    return {known->second, static_cast<std::uint32_t>(text.size())};
  }
  Text text(std::optional<std::string_view> text) { return text ? this->text(*text) : Text{0, ABSENT}; }

  std::uint32_t scopes(const Scopes* scopes) {
    // Numbered in the order first met, 0, 1, 2, by the address of the set, which must not be null.
    const auto [known, added] = scope_numbers_.try_emplace(scopes, scope_numbers_.size());
    if (added) {
      // Only the size of each set is kept here, as their texts lie end to end: sets of two and one
      // scopes give 2, 1 and three texts, and the reader counts its way through.
      scope_sets_.push_back(static_cast<std::uint32_t>(scopes->size()));
      for (const std::string& scope : *scopes) scope_texts_.push_back(text(std::string_view(scope)));
    }
    return known->second;
  }

  std::string body(const Moment& moment) {
    // All records are made before anything is appended, because making them fills the texts and
    // scope sets that stand first in the body.
    const std::vector<NodeRecord> nodes = each(*moment.nodes, [&](const Node& node) {
      return NodeRecord{.id = text(node.id),
                        .label = text(node.label),
                        .lower_label = text(node.lower_label),
                        .key = text(node.key),
                        .kind = text(node.kind),
                        .text = text(node.text),
                        .scopes = scopes(node.scopes),
                        .unused = 0};
    });
    const std::vector<EdgeRecord> edges = each(*moment.edges, [&](const Edge& edge) {
      return EdgeRecord{.source = text(edge.source_id),
                        .target = text(edge.target_id),
                        .relation = text(edge.relation),
                        .tag = text(edge.tag),
                        .scopes = scopes(edge.scopes),
                        .flags = (edge.has_tag ? HAS_TAG : 0) | (edge.confidence ? HAS_CONFIDENCE : 0),
                        .confidence = edge.confidence.value_or(0)};
    });
    const std::vector<Text> ids = each(moment.ids, [&](std::string_view id) { return text(id); });

    std::string body;
    append_array(body, std::span<const char>(texts_));
    append_array(body, std::span(scope_sets_));
    append_array(body, std::span(scope_texts_));
    append_array(body, std::span(nodes));
    append_array(body, std::span(edges));
    append_array(body, std::span(ids));
    for (const std::vector<Number>* numbers :
         {&moment.node_ids, &moment.node_labels, &moment.sources, &moment.targets, &moment.relations,
          &moment.whole_labels, &moment.whole_facts})
      append_array(body, std::span(*numbers));
    // Widened to 64 bits, so that the body ends on an 8-byte boundary without padding.
    const std::uint64_t facts = moment.fact_count;
    body.append(reinterpret_cast<const char*>(&facts), sizeof facts);
    return body;
  }

 private:
  template <class Value>
  static void append_array(std::string& body, std::span<Value> values) {
    // An array is its count in 8 bytes, its values, then zeros up to a multiple of 8: three 4-byte
    // numbers take 8 + 12 = 20 bytes, filled up to 24.
    const std::uint64_t count = values.size();
    body.append(reinterpret_cast<const char*>(&count), sizeof count);
    if (!values.empty()) body.append(reinterpret_cast<const char*>(values.data()), values.size_bytes());
    body.resize((body.size() + 7) / 8 * 8, '\0');
  }

  // The standard library has no hash for pairs. The multiplication spreads small sizes over the
  // higher bits, so that texts of different length at one address part ways.
  struct PlaceHash {
    size_t operator()(const std::pair<const char*, size_t>& place) const {
      return std::hash<const char*>()(place.first) ^ (place.second * 0x9e37'79b9'7f4a'7c15);
    }
  };

  std::string texts_;
  std::unordered_map<std::pair<const char*, size_t>, std::uint32_t, PlaceHash> offsets_;
  std::unordered_map<const Scopes*, std::uint32_t> scope_numbers_;
  std::vector<std::uint32_t> scope_sets_;
  std::vector<Text> scope_texts_;
};

/// A file that is not what it says it is.
struct Damaged {};

// Walks a body in the order it was written. Each length is checked against what is left before it
// is used, and `at_` never passes the end, so the subtractions cannot wrap.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}

  size_t at() const { return at_; }

  template <class Value>
  std::vector<Value> array() {
    const auto count = read<std::uint64_t>();
    // Divides instead of multiplying, since a count such as 2^61 times 8 bytes would wrap around
    // to 0 and pass.
    if (count > (bytes_.size() - at_) / sizeof(Value)) throw Damaged();
    std::vector<Value> values(count);
    // Copied rather than pointed at, which needs no alignment of the bytes and lets `decode` free
    // that part of the file afterwards.
    if (count > 0) std::memcpy(values.data(), bytes_.data() + at_, count * sizeof(Value));
    pass(count * sizeof(Value));
    return values;
  }

  /// The place and size of an array of bytes, which stay where they are.
  std::string_view bytes() {
    const auto count = read<std::uint64_t>();
    if (count > bytes_.size() - at_) throw Damaged();
    const std::string_view bytes = bytes_.substr(at_, count);
    pass(count);
    return bytes;
  }

  template <class Value>
  Value read() {
    // Adds no padding of its own, so the reader stays on an 8-byte boundary only with values whose
    // size is a multiple of 8.
    if (sizeof(Value) > bytes_.size() - at_) throw Damaged();
    Value value;
    std::memcpy(&value, bytes_.data() + at_, sizeof(Value));
    at_ += sizeof(Value);
    return value;
  }

  bool ended() const { return at_ >= bytes_.size(); }

 private:
  /// Goes past that many bytes and the padding after them.
  void pass(size_t count) {
    // Rounds up as `append_array` does: from 8, passing 12 bytes leads to 24.
    at_ = (at_ + count + 7) / 8 * 8;
    if (at_ > bytes_.size()) throw Damaged();
  }

  std::string_view bytes_;
  size_t at_ = 0;
};

/// What a kept moment's records point into.
struct Kept {
  // The nodes' and edges' texts are views into this, so it must live as long as they do.
  files::ReleasableText bytes;
  std::vector<Scopes> scopes;
  std::vector<Node> nodes;
  std::vector<Edge> edges;
};

// Rebuilds the moment from a body that lies within `kept->bytes`. Throws `Damaged` at the first
// thing that does not fit, and nothing of the half-made moment gets out.
std::shared_ptr<const Moment> decode(std::shared_ptr<Kept> kept, std::string_view body) {
  Reader reader(body);
  const std::string_view texts = reader.bytes();
  const auto text = [&](const Text& text) -> std::optional<std::string_view> {
    if (text.size == ABSENT) return std::nullopt;
    // The offset is checked first, so that the subtraction after it cannot wrap.
    if (text.offset > texts.size() || text.size > texts.size() - text.offset) throw Damaged();
    return texts.substr(text.offset, text.size);
  };
  // For the texts that a record must have; an absent one means damage.
  const auto present = [&](const Text& place) {
    const std::optional<std::string_view> found = text(place);
    if (!found) throw Damaged();
    return *found;
  };

  const auto scope_sets = reader.array<std::uint32_t>();
  const auto scope_texts = reader.array<Text>();
  size_t next = 0;
  kept->scopes.reserve(scope_sets.size());
  for (const std::uint32_t count : scope_sets) {
    if (count > scope_texts.size() - next) throw Damaged();
    Scopes& scopes = kept->scopes.emplace_back();
    for (size_t end = next + count; next < end; ++next) scopes.emplace_back(present(scope_texts[next]));
  }
  // Gives out pointers into `kept->scopes`, so every set is in place by now and none may be added
  // later.
  const auto scopes = [&](std::uint32_t number) {
    if (number >= kept->scopes.size()) throw Damaged();
    return &kept->scopes[number];
  };

  for (const NodeRecord& node : reader.array<NodeRecord>()) {
    kept->nodes.push_back({.id = text(node.id),
                           .label = text(node.label),
                           .lower_label = present(node.lower_label),
                           .key = text(node.key),
                           .kind = text(node.kind),
                           .scopes = scopes(node.scopes),
                           .text = present(node.text)});
  }
  for (const EdgeRecord& edge : reader.array<EdgeRecord>()) {
    kept->edges.push_back(
        {.source_id = text(edge.source),
         .target_id = text(edge.target),
         .relation = text(edge.relation),
         .tag = present(edge.tag),
         .has_tag = (edge.flags & HAS_TAG) != 0,
         .confidence = edge.flags & HAS_CONFIDENCE ? std::optional(edge.confidence) : std::nullopt,
         .scopes = scopes(edge.scopes)});
  }

  auto moment = std::make_shared<Moment>();
  for (const Text& id : reader.array<Text>()) moment->ids.push_back(present(id));
  moment->numbers.reserve(moment->ids.size());
  for (const std::string_view id : moment->ids) {
    // An id's number is its place in `ids`, counted from 0. A repeated id would break that, so it
    // counts as damage.
    if (!moment->numbers.try_emplace(id, static_cast<Number>(moment->numbers.size())).second) throw Damaged();
  }
  for (std::vector<Number>* numbers :
       {&moment->node_ids, &moment->node_labels, &moment->sources, &moment->targets, &moment->relations,
        &moment->whole_labels, &moment->whole_facts})
    *numbers = reader.array<Number>();
  const auto fact_count = reader.read<std::uint64_t>();
  // Bytes left over mean another layout than the one read. The count must stay below NONE, which
  // also makes the narrowing that follows exact.
  if (!reader.ended() || fact_count >= Moment::NONE) throw Damaged();
  moment->fact_count = static_cast<Number>(fact_count);

  // Whatever numbers an array stands for must be within it.
  const size_t nodes = kept->nodes.size();
  const size_t edges = kept->edges.size();
  const size_t ids = moment->ids.size();
  const auto below = [](const std::vector<Number>& numbers, std::uint64_t limit, bool none_too = false) {
    return std::ranges::all_of(
        numbers, [&](Number number) { return number < limit || (none_too && number == Moment::NONE); });
  };
  // The arrays run parallel to the nodes, edges or ids and must be as long. Of the numbers checked
  // here only `node_ids` may hold NONE; an edge's ends must be numbers of real ids.
  if (moment->node_ids.size() != nodes || moment->node_labels.size() != nodes ||
      moment->sources.size() != edges || moment->targets.size() != edges ||
      moment->relations.size() != edges || moment->whole_labels.size() != ids ||
      moment->whole_facts.size() != edges || !below(moment->node_ids, ids, true) ||
      !below(moment->sources, ids) || !below(moment->targets, ids) || !below(moment->whole_facts, fact_count))
    throw Damaged();

  // Only the texts stay in memory.
  const size_t texts_end = static_cast<size_t>(texts.data() + texts.size() - kept->bytes.view().data());
  // `texts_end` is counted from the start of the file, header included. All that follows the texts
  // has been copied into vectors by now.
  kept->bytes.free_memory(texts_end, kept->bytes.size());
  // Points at the nodes but shares ownership of the whole `Kept`, so whoever holds the nodes or
  // the edges also keeps the texts and scope sets they point into.
  moment->nodes = std::shared_ptr<const std::vector<Node>>(kept, &kept->nodes);
  moment->edges = std::shared_ptr<const std::vector<Edge>>(kept, &kept->edges);
  return moment;
}

/// Whoever writes or removes the file holds this.
std::mutex file_mutex;
/// Changed only by the holder of `file_mutex`, and read without it: a read of the graph never waits for a
/// write of the file, which takes a while.
std::atomic<std::uint64_t> changes = 0;

struct Waiting {
  std::shared_ptr<const Moment> moment;
  MomentSources sources;
  std::uint64_t changes_before;
};

// Guards `waiting` and `writing`. It is not held during a write, so handing over a moment does not
// wait for the disk.
std::mutex waiting_mutex;
// A single place: a newer moment replaces one that has not been taken up yet.
std::optional<Waiting> waiting;
// True from before the task is spawned until it finds nothing waiting, so that at most one task
// runs.
bool writing = false;

void write(const Waiting& kept) {
  Header header{};
  std::memcpy(header.magic, MAGIC, sizeof MAGIC);
  header.byte_order = ORDER_MARK;
  header.layout = LAYOUT;
  version_into(header.version);
  header.edges = kept.sources.edges;
  header.nodes = kept.sources.nodes;
  std::string body;
  try {
    // Built and digested before `file_mutex` is taken, so that a drop waits only for the writing
    // itself.
    body = Writer().body(*kept.moment);
  } catch (const TooLarge&) {
    return;
  }
  header.body_size = body.size();
  header.body = crypto::content_digest(body);

  const std::lock_guard lock(file_mutex);
  const std::optional<fs::path> file = kept_file();
  // Tested under the lock: a drop either came first and changed the count, or waits and removes
  // what is written here. A moment taken at count 4 is given up once a drop has made it 5.
  if (changes != kept.changes_before || !file) return;
  const std::string_view pieces[] = {{reinterpret_cast<const char*>(&header), sizeof header}, body};
  if (const Result<> written = files::write_pieces(*file, pieces); !written)
    TRACE.warn("graph's lean form not kept: {}", written.error());
}

}  // namespace

// Null whatever the reason, be it no file, another version, other sources, damage or too little
// memory; the caller then has to get the moment from the records.
std::shared_ptr<const Moment> read_kept_moment(const MomentSources& sources) {
  try {
    const std::optional<fs::path> file = kept_file();
    if (!file) return nullptr;
    Result<std::optional<files::FileContent>> read = files::read_keeping_open_if_there(*file);
    if (!read || !*read) return nullptr;
    auto kept = std::make_shared<Kept>();
    // Moved to its final place before any view of it is taken, as moving a text may move its
    // bytes.
    kept->bytes = std::move((*read)->text);
    const std::string_view bytes = kept->bytes.view();
    Header header{};
    if (bytes.size() < sizeof header) return nullptr;
    std::memcpy(&header, bytes.data(), sizeof header);
    char version[VERSION_BYTES];
    version_into(version);
    // The cheap comparisons come first; only a file that passes them has its whole body digested.
    if (std::memcmp(header.magic, MAGIC, sizeof MAGIC) != 0 || header.byte_order != ORDER_MARK ||
        header.layout != LAYOUT || std::memcmp(header.version, version, VERSION_BYTES) != 0 ||
        header.edges != sources.edges || header.nodes != sources.nodes ||
        header.body_size != bytes.size() - sizeof header)
      return nullptr;
    const std::string_view body = bytes.substr(sizeof header);
    if (crypto::content_digest(body) != header.body) return nullptr;
    return decode(std::move(kept), body);
  } catch (const Damaged&) {
    TRACE.warn("graph's lean form is damaged and is made again");
  } catch (const std::bad_alloc&) {
    // The records are decoded instead, or their reading says that memory is short.
  }
  return nullptr;
}

// To be asked before the graph is read and handed to `keep_moment` with the result, so that a drop
// in between is noticed.
std::uint64_t graph_changes() {
  return changes;
}

void keep_moment(std::shared_ptr<const Moment> moment, const MomentSources& sources,
                 std::uint64_t changes_before) {
  {
    const std::lock_guard lock(waiting_mutex);
    waiting = Waiting{std::move(moment), sources, changes_before};
    // The running task will find the new moment: it looks for one under this same lock before it
    // clears `writing`.
    if (writing) return;
    writing = true;
  }
  const Result<> spawned = tasks::spawn([] {
    for (;;) {
      std::optional<Waiting> next;
      {
        const std::lock_guard lock(waiting_mutex);
        // Empties the place, so that a newer moment can be put there during the write.
        next = std::exchange(waiting, std::nullopt);
        if (!next) {
          writing = false;
          return;
        }
      }
      // An exception that left the loop would leave `writing` set, and no later moment would be
      // written.
      try {
        write(*next);
      } catch (const std::bad_alloc&) {
        // Kept by a later run, which has the memory.
      }
    }
  });
  // Undone as a whole: a `writing` left true would keep every later call from starting a task.
  if (!spawned) {
    const std::lock_guard lock(waiting_mutex);
    waiting.reset();
    writing = false;
  }
}

// Clears the waiting moment, then waits for a write in progress, and removes the file. The two
// locks are taken one after the other, never together.
void drop_kept_moment() {
  {
    const std::lock_guard lock(waiting_mutex);
    waiting.reset();
  }
  const std::lock_guard lock(file_mutex);
  // Raised even if there is no file or it cannot be removed, because a moment already taken up by
  // the task must still be turned down.
  ++changes;
  std::error_code error;
  const std::optional<fs::path> file = kept_file();
  // `remove` also gives false for a file that was not there, which is no error and is not
  // reported.
  if (file && !fs::remove(*file, error) && error)
    TRACE.warn("graph's lean form not removed: {}", error.message());
}

}  // namespace graph
