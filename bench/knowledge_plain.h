// The knowledge base's answers worked out the slow and obvious way, straight from the records. A figure
// counts only when the program's answer is the same.
#pragma once

#include <string>

#include "base/json.h"

namespace bench::plain {

/// Scores every chunk.
Json search(const std::string& query, size_t limit);

/// The ten highest degrees, each fact counted once however many edges state it.
std::vector<int> top_degrees();

/// The number of edges between two labels that are connected.
int distance(const std::string& source, const std::string& target);

/// The relation lines of one section of the prompt context, each after a line break.
std::string relation_lines(const std::string& request, const std::string& scope, size_t limit);

}  // namespace bench::plain
