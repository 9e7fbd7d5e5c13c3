// Where shared knowledge packs come from, and which of them are installed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.h"

namespace corpus {

/// The address up to the last "/api/v1", else the last "/api", of its path.
Result<std::string> server_base_of(std::string_view url);

/// The same for the configured `boardApiUrl`.
Result<std::string> knowledge_pack_server_base();

}  // namespace corpus

namespace graph {

/// Takes the place of the pack's earlier installation record.
Result<> record_pack_install(const std::string& pack_id, const std::string& source_updated_at,
                             std::uint64_t nodes_added, std::uint64_t edges_added,
                             std::uint64_t chunks_added);

}  // namespace graph
