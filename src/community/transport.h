// What all requests to the maker's community and knowledge-pack service have in common.
#pragma once

#include <string>
#include <string_view>

#include "base/result.h"
#include "platform/http.h"

namespace community {

/// An id as exactly one segment of a path. Ids come from the service and pass through the page, and none may
/// steer a request elsewhere; "." and ".." would, however they are written, so they are refused.
Result<std::string> path_segment(std::string_view id);

/// What to make of a 2xx answer whose body does not arrive whole. With any other status it counts as empty.
enum class BrokenBody { Empty, Fails };

/// Sends the request under the program's user agent. An answer of any status is a success, unless it is
/// longer than the request's `max_body_bytes`; an error names the address and no other cause.
Result<http::Response> exchange(http::Request request, BrokenBody broken_body);

}  // namespace community
