// Where shared knowledge packs come from, and which of them are installed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/json_fwd.h"
#include "base/result.h"

namespace corpus {

/// The address up to the last "/api/v1", else the last "/api", of its path.
Result<std::string> server_base_of(std::string_view url);

/// The same for the configured `boardApiUrl`.
Result<std::string> knowledge_pack_server_base();

}  // namespace corpus

namespace graph {

/// "shared-pack:" and the id: the `chunkIds` of the pack's nodes, the `chunkId` of its edges, and the
/// `origin` of its text in the corpus.
std::string pack_tag(std::string_view pack_id);

/// Removes all that the pack brought: its texts in the corpus (by their origin, or where none is kept, by
/// their source, the pack's address or, for a part taken on its own, its id), the facts of the map that its
/// graph and its chunks gave, and its installation record. Answers how many `folders`, `chunks`, `nodes`,
/// `edges` and `installs` went.
Result<Json> remove_pack(std::string_view pack_id, std::string_view address);

/// Takes the place of the pack's earlier installation record.
Result<> record_pack_install(const std::string& pack_id, const std::string& source_updated_at,
                             std::uint64_t nodes_added, std::uint64_t edges_added,
                             std::uint64_t chunks_added);

}  // namespace graph
