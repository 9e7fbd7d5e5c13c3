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
  /// What was wrong with the answer, with a sample of it; the lists above hold what could be read all the
  /// same. A chunk whose answer had a fault is asked again by the next build.
  std::optional<std::string> fault;
};

/// The content of the first fenced block, else from the first "{" to the last "}", else the whole answer.
std::string_view extract_json_block(std::string_view answer);

/// Each record is an object, or an array of its fields in the order above. A record that misses a field,
/// repeats one or has one of the wrong type is left out, and so is a list that is repeated or no list; what
/// stands before the cut of an answer that was cut off is read. Every text loses its control characters.
ExtractPayload read_payload(std::string_view json_text);

}  // namespace graph
