// The knowledge graph in forms that other programs read. Nothing here writes a file or fails.
#pragma once

#include "knowledge/graph_rules.h"

namespace graph {

/// All `nodes` and `edges` as stored, and `generatedAt`.
Json export_json();

/// The whole graph as a GraphML document.
std::string export_graphml();

/// A page that draws the scope's graph in any browser, without the program and without a network.
std::string export_html(const ScopeFilter& scope);

/// For XML content and attribute values in double quotes. Drops the characters that XML cannot hold.
std::string xml_escape(std::string_view text);

}  // namespace graph
