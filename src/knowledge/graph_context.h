// What the knowledge graph contributes to a draft's prompt.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace graph {

/// The relations around the keywords that the request names, in up to three sections: this customer's, the
/// company's own and the public ones. Each draws on `limit` keywords and has at most three times as many
/// lines, one for each fact with the number of edges that state it. None when there is nothing to say.
std::optional<std::string> scoped_prompt_context(std::string_view request,
                                                 std::optional<std::string_view> customer_id, size_t limit);

}  // namespace graph
