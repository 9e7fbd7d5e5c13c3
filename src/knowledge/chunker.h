// Cutting a document into pieces small enough for a search hit or one question to the LLM.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace corpus {

inline constexpr size_t CHUNK_BYTES = 1200;
inline constexpr size_t MAX_CHUNKS = 80;

/// A short text is one chunk as it is, a blank one none. A longer one is packed paragraph by paragraph, and
/// an overlong paragraph line by line; a line is never cut, however long. What follows the first `MAX_CHUNKS`
/// chunks is dropped.
std::vector<std::string> chunk_text(std::string_view document);

}  // namespace corpus
