// Cutting a document into pieces small enough for a search hit or one question to the LLM.
#pragma once

#include <functional>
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

/// The same chunks, each handed to `take` as soon as it is cut, for as long as `take` answers true: a caller
/// that only compares them keeps none. A chunk's text lasts only for the call.
void cut_text(std::string_view document, const std::function<bool(std::string_view chunk)>& take);

}  // namespace corpus
