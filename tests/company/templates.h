// What the tests of the company templates share.
#pragma once

#include "support/testing.h"

namespace test {

inline fs::path default_root() {
  return roaming_folder() / "company-templates";
}

inline fs::path index_file() {
  return default_root() / "_index.json";
}

/// An entry of the required keys alone, with `members` laid over it.
inline Json entry(const std::string& id, const Json& members = Json::object()) {
  Json object = {{"id", id},       {"file", id + ".docx"}, {"name", "양식"}, {"styleGuide", "- 규칙"},
                 {"fileHash", id}, {"ingestedAt", "then"}, {"bytes", 12},    {"default", false}};
  object.update(members);
  return object;
}

inline void write_index(const std::vector<Json>& entries) {
  write_file(index_file(), json::compact(Json{{"templates", entries}}));
}

/// "T01* T02": the ids in order, with a star on the default.
inline std::string summary(const Json& entries) {
  std::string ids;
  for (const Json& item : entries) {
    ids.append(ids.empty() ? "" : " ").append(json::text_or(item, "id"));
    if (json::is_true(item, "default")) ids += '*';
  }
  return ids;
}

inline Json stored_entries() {
  return read_json(index_file())["templates"];
}

}  // namespace test
