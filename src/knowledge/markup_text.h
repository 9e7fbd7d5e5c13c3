// The readable text of a web page. Any bytes will do: those that are not UTF-8 become U+FFFD, and the time
// taken grows only in line with their number.
#pragma once

#include <string>
#include <string_view>

namespace graph {

/// The content of the first title element, only trimmed; "(제목 없음)" when there is none.
std::string html_title(std::string_view bytes);

/// Without scripts, styles and tags, with a line break where a block ends, the commonest entities decoded and
/// runs of blanks and of empty lines shortened.
std::string html_to_text(std::string_view bytes);

}  // namespace graph
