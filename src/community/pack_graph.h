// Merging a knowledge pack's ready-made graph into the company's.
#pragma once

#include <string_view>

#include "base/json_fwd.h"
#include "base/result.h"

namespace community {

/// How many records were added.
struct Merged {
  size_t nodes = 0;
  size_t edges = 0;
};

/// Stores the usable entries of `nodes` and `edges` as public records tagged with the pack, with one write
/// per collection. Only the pack's own nodes are reused, and a relation that the pack has given before is
/// not stored again.
Result<Merged> merge_pack_graph(std::string_view pack_id, const Json& pack_graph);

}  // namespace community
