// Shared knowledge packs: Markdown documents that the maker offers to everyone, some with a ready-made graph.
// No request carries a credential. The page installs a pack by downloading it, importing its graph, and then
// recording the installation (knowledge/pack_service.h).
#pragma once

#include <string>

#include "base/json_fwd.h"
#include "base/result.h"

namespace community {

/// The service's catalogue as it came.
Result<Json> list_packs();

/// The pack's text for a preview: `id`, `content` and `sourceUrl`.
Result<Json> fetch_pack(const std::string& pack_id);

/// Puts the text into the corpus under the title of its first top-level heading, in place of the pack's
/// earlier text, beside another pack with that title, and writes an audit entry. Answers as
/// `corpus::import_text` does.
Result<Json> download_pack(const std::string& pack_id);

/// Takes away all that the pack brought (`graph::remove_pack`), and writes an audit entry.
Result<Json> remove_pack(const std::string& pack_id);

/// Answers `ok` true with `pack`, `nodesAdded` and `edgesAdded`, or `ok` false with a `reason` when the pack
/// has no graph.
Result<Json> import_pack_graph(const std::string& pack_id);

}  // namespace community
