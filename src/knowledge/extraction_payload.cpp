#include "knowledge/extraction_payload.h"

#include <map>

#include "base/json.h"
#include "base/text.h"

namespace graph {
namespace {

/// Parses a text that is known to be valid. A member whose key is repeated becomes a boolean, which no field
/// takes; plain parsing would silently keep its last value.
Json parse_spoiling_repeats(std::string_view valid_text) {
  using enum Json::parse_event_t;
  std::vector<std::map<Json, int>> open_objects;
  const auto watch = [&](int, Json::parse_event_t event, Json& parsed) {
    if (event == object_start) open_objects.emplace_back();
    if (event == key) ++open_objects.back()[parsed];
    if (event == object_end) {
      for (const auto& [name, times] : open_objects.back()) {
        if (times > 1) parsed[name.get<std::string>()] = false;
      }
      open_objects.pop_back();
    }
    return true;
  };
  return Json::parse(valid_text, watch, /*allow_exceptions=*/false);
}

bool read(const Json& value, ExtractedNode& out);
bool read(const Json& value, ExtractedEdge& out);

bool read(const Json& value, std::string& out) {
  if (value.is_string()) value.get_to(out);
  return value.is_string();
}

bool read(const Json& value, double& out) {
  if (value.is_number()) value.get_to(out);
  return value.is_number();
}

template <class T>
bool read(const Json& value, std::optional<T>& out) {
  return value.is_null() || read(value, out.emplace());
}

template <class T>
bool read(const Json& value, std::vector<T>& out) {
  if (!value.is_array()) return false;
  return std::all_of(value.begin(), value.end(),
                     [&](const Json& element) { return read(element, out.emplace_back()); });
}

template <class... Fields>
bool read_record(const Json& record, const std::array<std::string_view, sizeof...(Fields)>& keys,
                 Fields&... fields) {
  if (!record.is_object() && !(record.is_array() && record.size() == keys.size())) return false;
  size_t position = 0;
  const auto next = [&]() -> const Json& {
    return record.is_array() ? record[position++] : json::member(record, keys[position++]);
  };
  return (read(next(), fields) && ...);
}

bool read(const Json& value, ExtractedNode& out) {
  return read_record(value, {"label", "kind"}, out.label, out.kind);
}

bool read(const Json& value, ExtractedEdge& out) {
  return read_record(value, {"source", "target", "relation", "tag", "confidence"}, out.source, out.target,
                     out.relation, out.tag, out.confidence);
}

}  // namespace

std::string_view extract_json_block(std::string_view answer) {
  constexpr std::string_view FENCE = "```";
  constexpr std::string_view LANGUAGE = "json";
  answer = text::trim(answer);

  if (const size_t open = answer.find(FENCE); open != answer.npos) {
    std::string_view block = answer.substr(open + FENCE.size());
    if (block.starts_with(LANGUAGE)) block.remove_prefix(LANGUAGE.size());
    if (const size_t close = block.find(FENCE); close != block.npos)
      return text::trim(block.substr(0, close));
  }
  const size_t first = answer.find('{');
  const size_t last = answer.rfind('}');
  return first < last && last != answer.npos ? answer.substr(first, last - first + 1) : answer;
}

std::optional<ExtractPayload> read_payload(std::string_view json_text) {
  if (!json::parse(json_text)) return std::nullopt;
  ExtractPayload payload;
  if (!read_record(parse_spoiling_repeats(json_text), {"nodes", "edges"}, payload.nodes, payload.edges))
    return std::nullopt;
  return payload;
}

}  // namespace graph
