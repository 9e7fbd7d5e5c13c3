// Reading the keywords and relations out of the LLM's answer. Values stay exactly as the LLM wrote them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace graph {

struct ExtractedNode {
  std::string label;
  std::optional<std::string> kind;
};

struct ExtractedEdge {
  std::string source;
  std::string target;
  std::string relation;
  std::optional<std::string> tag;
  std::optional<double> confidence;
};

struct ExtractPayload {
  std::vector<ExtractedNode> nodes;
  std::vector<ExtractedEdge> edges;
};

/// The content of the first fenced block, else from the first "{" to the last "}", else the whole answer.
std::string_view extract_json_block(std::string_view answer);

/// Each record is an object, or an array of its fields in the order above. None when anything is missing,
/// repeated or of the wrong type.
std::optional<ExtractPayload> read_payload(std::string_view json_text);

}  // namespace graph
