/*
 * Translates entries to and from JSON and sorts them by state. `for_each_field` is the single
 * table behind reading, writing and the search for repeated keys, so a new field belongs there.
 * Reading is strict: `decode_index` parses the text, looks for repeated keys, then decodes the
 * entries, and one unsound entry rejects the whole index. Writing uses one template for both the
 * index file and the page's list.
 */
#include "company/template_entry.h"

#include <algorithm>
#include <set>

#include "base/json.h"

namespace company_templates {
namespace {

// Matters for reading alone: an absent optional key keeps the field's initial value, but the key
// is written in any case.
enum class Presence { Required, Optional };

/// The one list of an entry's fields, in the order in which they are written.
template <class Entry, class Visit>
void for_each_field(Entry& entry, Visit visit) {
  using enum Presence;
  visit("id", entry.id, Required);
  visit("file", entry.file, Required);
  visit("name", entry.name, Required);
  visit("styleGuide", entry.styleGuide, Required);
  visit("fileHash", entry.fileHash, Required);
  visit("ingestedAt", entry.ingestedAt, Required);
  visit("bytes", entry.bytes, Required);
  visit("default", entry.is_default, Required);
  visit("notes", entry.notes, Optional);
  visit("deleted", entry.deleted, Optional);
  visit("archived", entry.archived, Optional);
  visit("deletedAt", entry.deletedAt, Optional);
  visit("archivedAt", entry.archivedAt, Optional);
}

// Takes the value only if it is held as exactly this type, with no conversion. For `bytes`, 5 is
// accepted, while -5, 5.0 and "5" are not.
template <class T>
bool read_field(const Json& value, T& field) {
  const T* held = value.get_ptr<const T*>();
  if (held) field = *held;
  return held;
}

// Null leaves the field empty. Otherwise `emplace` makes a string for the template above to fill,
// and a value of another type fails.
bool read_field(const Json& value, std::optional<std::string>& field) {
  return value.is_null() || read_field(value, field.emplace());
}

std::optional<TemplateEntry> decode_entry(const Json& object) {
  TemplateEntry entry;
  // The walk goes on after a failure, but one bad field is enough to drop the entry. Keys outside
  // the table are ignored here, and so are lost at the next save.
  bool sound = true;
  for_each_field(entry, [&](std::string_view key, auto& field, Presence presence) {
    const Json* value = json::find(object, key);
    sound &= value ? read_field(*value, field) : presence == Presence::Optional;
  });
  if (!sound) return std::nullopt;
  return entry;
}

template <class Object>
Object encode_entries(const Entries& entries) {
  Object list = Object::array();
  for (const TemplateEntry& entry : entries) {
    Object& object = list.emplace_back();
    for_each_field(entry, [&]<class Field>(const char* key, const Field& field, Presence) {
      // An empty time is written as null, which `read_field` turns back into an empty one.
      if constexpr (std::is_same_v<Field, std::optional<std::string>>) {
        object[key] = field ? Object(*field) : Object();
      } else {
        object[key] = field;
      }
    });
  }
  return list;
}

bool is_field(std::string_view name) {
  const TemplateEntry entry;
  bool found = false;
  for_each_field(entry, [&](std::string_view key, const auto&, Presence) { found |= key == name; });
  return found;
}

/// A parsed value keeps only the last of two equal keys, so the text, which must be valid, is read once more.
bool repeats_a_field(std::string_view text) {
  // Depth counts the open containers. In `{"templates":[{"id":"T01"}]}` the key "templates" is at
  // depth 1, the entry's object starts at depth 2, inside the root and the array, and "id" is at
  // depth 3.
  constexpr int INDEX_DEPTH = 1;
  constexpr int ENTRY_DEPTH = 3;
  int lists = 0;
  bool in_list = false;
  bool repeated = false;
  std::set<std::string> fields;
  std::ignore = Json::parse(text, [&](int depth, Json::parse_event_t event, const Json& parsed) {
    // Starts afresh for each entry, as different entries naturally share their keys.
    if (event == Json::parse_event_t::object_start && depth == ENTRY_DEPTH - 1) fields.clear();
    if (event != Json::parse_event_t::key) return true;
    const auto& key = parsed.get_ref<const std::string&>();
    if (depth == INDEX_DEPTH) {
      // Stays set until the next top-level key, so depth-3 keys under another member are not
      // counted.
      in_list = key == "templates";
      lists += in_list;
    }
    // `insert` reports false for a key already seen. Repeats of unknown keys do no harm and are
    // let pass.
    if (depth == ENTRY_DEPTH && in_list && is_field(key)) repeated |= !fields.insert(key).second;
    return true;
  });
  return repeated || lists > 1;
}

template <class Predicate>
Entries filter(const Entries& entries, Predicate keeps) {
  Entries kept;
  std::ranges::copy_if(entries, std::back_inserter(kept), keeps);
  return kept;
}

}  // namespace

std::optional<IndexFile> decode_index(std::string_view text) {
  const Result<Json> parsed = json::parse(text);
  // The order matters: the second parse, inside `repeats_a_field`, throws on invalid text, so it
  // may run only once the first has succeeded.
  if (!parsed || !json::member(*parsed, "templates").is_array() || repeats_a_field(text)) return std::nullopt;

  IndexFile index;
  for (const Json& object : json::list(*parsed, "templates")) {
    std::optional<TemplateEntry> entry = decode_entry(object);
    if (!entry) return std::nullopt;
    index.templates.push_back(std::move(*entry));
  }
  return index;
}

std::string encode_index(const IndexFile& index) {
  return json::pretty(OrderedJson{{"templates", encode_entries<OrderedJson>(index.templates)}});
}

Json entries_to_json(const Entries& entries) {
  return encode_entries<Json>(entries);
}

Entries filter_active(const Entries& entries) {
  return filter(entries, &TemplateEntry::is_active);
}

Entries filter_trash(const Entries& entries) {
  return filter(entries, &TemplateEntry::deleted);
}

// An entry with both flags counts as trash, so the three filters never share an entry and together
// cover them all.
Entries filter_archived(const Entries& entries) {
  return filter(entries, [](const TemplateEntry& entry) { return entry.archived && !entry.deleted; });
}

}  // namespace company_templates
