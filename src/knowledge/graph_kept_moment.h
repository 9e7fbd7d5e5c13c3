// The graph's lean form kept in a file beside the records, so that a start reads the graph in a fraction of
// the time that decoding the records takes. The file names the digests of the two files that it was made
// from, and is used only while they still hold those bytes; whatever cannot be read is made again.
#pragma once

#include <cstdint>
#include <memory>

#include "base/crypto.h"

namespace graph {

struct Moment;

/// The digests of the edges' and the nodes' files that a moment was decoded from.
struct MomentSources {
  crypto::ContentDigest edges;
  crypto::ContentDigest nodes;
  bool operator==(const MomentSources&) const = default;
};

/// The moment that an earlier run kept for files with these digests, or null: none was kept, it was kept for
/// other files, or its file is damaged.
std::shared_ptr<const Moment> read_kept_moment(const MomentSources& sources);

/// Counts the changes to the graph's files, as `drop_kept_moment` marks them.
std::uint64_t graph_changes();

/// Writes the moment for the next start, on a thread of its own, unless the graph changed after
/// `changes_before`, as `graph_changes` gave it before the records were read. A moment handed over while
/// another is written waits for it, and only the latest waits.
void keep_moment(std::shared_ptr<const Moment> moment, const MomentSources& sources,
                 std::uint64_t changes_before);

/// Removes the kept moment, and keeps any that was made before from being written: before and after every
/// write of the graph's files, so that what a change takes away stays in no other file.
void drop_kept_moment();

}  // namespace graph
