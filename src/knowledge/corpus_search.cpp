#include "knowledge/corpus_search.h"

#include <mutex>

#include "base/json.h"
#include "base/text.h"
#include "knowledge/chunk_index.h"

namespace corpus {
namespace {

store::Records best_chunks(const Query& query, size_t limit) {
  static std::mutex mutex;
  static ChunkIndex index;
  const std::lock_guard lock(mutex);
  index.follow(store::load(store::CORPUS_CHUNKS));
  return index.best(query, limit);
}

/// Either separator counts, because a data folder may have come from another system.
std::string_view file_name(std::string_view path) {
  constexpr std::string_view SEPARATORS = "/\\";
  std::string_view name = path.substr(0, path.find_last_not_of(SEPARATORS) + 1);
  name.remove_prefix(name.find_last_of(SEPARATORS) + 1);
  return name.empty() || name == ".." ? path : name;
}

}  // namespace

Json search(std::string_view query, size_t limit) {
  Json hits = Json::array();
  const Query parsed(query);
  if (parsed.terms.empty()) return hits;
  for (const store::Record& chunk : best_chunks(parsed, limit)) {
    if (std::optional<Json> hit = score_chunk(parsed, *chunk)) hits.push_back(std::move(*hit));
  }
  return hits;
}

std::optional<std::string> format_search_context(std::string_view request, size_t limit) {
  const Json hits = search(request, limit);
  if (hits.empty()) return std::nullopt;

  std::string section = "[관련 과거 자료 (자료 폴더에서 자동 추출)]\n";
  size_t number = 0;
  for (const Json& hit : hits) {
    section +=
        fmt::format("\n### 자료 {} · {} ({})\n{}\n", ++number, json::text_or(hit, "title", "(제목 없음)"),
                    file_name(json::text_or(hit, "filePath")), text::trim(json::text_or(hit, "snippet")));
  }
  return section;
}

}  // namespace corpus
