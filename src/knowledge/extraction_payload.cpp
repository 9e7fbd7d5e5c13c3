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

/// Labels, kinds, relations and tags all stand on one line.
bool read(const Json& value, std::string& out) {
  if (value.is_string()) out = text::without_controls(value.get_ref<const std::string&>(), false);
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

namespace {

/// How much of a faulty element or answer its fault quotes.
constexpr size_t QUOTED_CHARS = 80;

/// The answer up to the last element that was complete, with the lists and the object closed after it: an
/// answer cut off at the limit of output tokens still gave what stands before the cut.
std::optional<std::string> closed_before_cut(std::string_view text) {
  std::string open;
  std::optional<std::string> closed;
  for (size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '"') {
      for (++at; at < text.size() && text[at] != '"'; ++at) at += text[at] == '\\';
    } else if (c == '{' || c == '[') {
      open.push_back(c == '{' ? '}' : ']');
    } else if ((c == '}' || c == ']') && !open.empty()) {
      open.pop_back();
      // The end of an element of a list, or of a list.
      if (open.size() == 2 || open.size() == 1)
        closed = std::string(text.substr(0, at + 1)) + std::string(open.rbegin(), open.rend());
    }
  }
  return closed;
}

/// Reads each element on its own, so that one faulty element costs only itself.
template <class T>
void read_elements(const Json& list, std::string_view name, std::vector<T>& out,
                   std::vector<std::string>& faults) {
  if (!list.is_array()) {
    faults.push_back(
        fmt::format("{} 이(가) 목록이 아닙니다 ({})", name,
                    list.is_boolean() ? "두 번 나옴" : text::first_chars(json::compact(list), QUOTED_CHARS)));
    return;
  }
  for (size_t i = 0; i < list.size(); ++i) {
    T element;
    if (read(list[i], element)) {
      out.push_back(std::move(element));
    } else {
      faults.push_back(fmt::format("{}[{}] 을(를) 읽지 못했습니다: {}", name, i,
                                   text::first_chars(json::compact(list[i]), QUOTED_CHARS)));
    }
  }
}

std::string fault_text(const std::vector<std::string>& faults) {
  std::string text = "AI 응답 형식 오류 · " + faults.front();
  if (faults.size() > 1) text += fmt::format(" 외 {}건", faults.size() - 1);
  return text;
}

}  // namespace

ExtractPayload read_payload(std::string_view json_text) {
  std::vector<std::string> faults;
  std::string readable(json_text);
  if (const Result<Json> parsed = json::parse(json_text); !parsed) {
    const std::optional<std::string> closed = closed_before_cut(json_text);
    const bool was_cut = parsed.error().starts_with("EOF");
    if (!was_cut || !closed || !json::parse(*closed)) {
      return {.fault = fmt::format("AI 응답을 JSON 으로 읽지 못했습니다 ({}): {}", parsed.error(),
                                   text::first_chars(json_text, QUOTED_CHARS))};
    }
    faults.push_back(fmt::format("응답이 중간에 끊겼습니다 ({}자)", text::char_count(json_text)));
    readable = *closed;
  }

  const Json answer = parse_spoiling_repeats(readable);
  ExtractPayload payload;
  if (answer.is_object() || (answer.is_array() && answer.size() == 2)) {
    read_elements(answer.is_array() ? answer[0] : json::member(answer, "nodes"), "nodes", payload.nodes,
                  faults);
    read_elements(answer.is_array() ? answer[1] : json::member(answer, "edges"), "edges", payload.edges,
                  faults);
  } else {
    faults.push_back(
        fmt::format("nodes 와 edges 를 담은 객체가 아닙니다: {}", text::first_chars(readable, QUOTED_CHARS)));
  }
  if (!faults.empty()) payload.fault = fault_text(faults);
  return payload;
}

}  // namespace graph
