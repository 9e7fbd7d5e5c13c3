// Laying out the store's files before a driver starts, and looking at what it wrote.
#pragma once

#include "base/json.h"
#include "support/sandbox.h"

namespace test {

/// Keeps the next driver from installing the sample data.
inline void opt_out_of_samples() {
  write_file(roaming_folder() / "user-state.json", R"({"seedOptOut": true})");
}

inline void write_collection(std::string_view collection, std::string_view content) {
  write_file(collection_file(collection), content);
}

/// The records on disk; none when the file was never written.
inline Json read_collection(std::string_view collection) {
  const fs::path file = collection_file(collection);
  return fs::exists(file) ? read_json(file) : Json::array();
}

/// The lean form of the knowledge graph that a run keeps beside the collections for the next start.
inline fs::path kept_graph_file() {
  return collection_file("corpusGraphNodes").parent_path() / "corpusGraph.lean";
}

}  // namespace test
