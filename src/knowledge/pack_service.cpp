#include "knowledge/pack_service.h"

#include "base/json.h"
#include "base/timestamp.h"
#include "core/config.h"
#include "knowledge/corpus.h"
#include "knowledge/graph_records.h"
#include "knowledge/removal.h"

Result<std::string> corpus::server_base_of(std::string_view url) {
  while (url.ends_with('/')) url.remove_suffix(1);
  if (url.empty()) return fail("서버 주소(boardApiUrl) 미설정");

  // The slashes before a host such as api.example.com are no part of the path.
  const size_t scheme_end = url.find("://");
  const size_t host = scheme_end == url.npos ? 0 : scheme_end + 3;
  for (const std::string_view marker : {"/api/v1", "/api"}) {
    const size_t at = url.substr(host).rfind(marker);
    if (at != url.npos) return std::string(url.substr(0, host + at));
  }
  return std::string(url);
}

Result<std::string> corpus::knowledge_pack_server_base() {
  return server_base_of(config::get().community.boardApiUrl);
}

std::string graph::pack_tag(std::string_view pack_id) {
  return fmt::format("shared-pack:{}", pack_id);
}

Result<Json> graph::remove_pack(std::string_view pack_id, std::string_view address) {
  const std::string tag = pack_tag(pack_id);
  const corpus::Removed text = TRY(corpus::remove_origin(tag, {std::string(address), std::string(pack_id)}));
  std::unordered_set<std::string> sources(text.chunk_ids.begin(), text.chunk_ids.end());
  sources.insert(tag);
  Json removed = TRY(forget(sources));
  removed.update(text.counts);

  // The record goes last: while any of the pack is left, the page offers to remove it.
  store::Transaction installs(store::PACK_INSTALLS);
  removed["installs"] = knowledge::remove_where(installs, "packId", pack_id);
  TRY(installs.commit());
  return removed;
}

Result<> graph::record_pack_install(const std::string& pack_id, const std::string& source_updated_at,
                                    std::uint64_t nodes_added, std::uint64_t edges_added,
                                    std::uint64_t chunks_added) {
  store::Transaction installs(store::PACK_INSTALLS);
  knowledge::remove_where(installs, "packId", pack_id);
  installs.insert({{"packId", pack_id},
                   {"sourceUpdatedAt", source_updated_at},
                   {"nodesAdded", nodes_added},
                   {"edgesAdded", edges_added},
                   {"chunksAdded", chunks_added},
                   {"installedAt", timestamp::utc()}});
  return installs.commit();
}
