// The community board. Texts go to the service, and its answers to the page, unchecked and unchanged.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/json_fwd.h"
#include "base/result.h"

namespace community {

/// Twenty posts as `posts` and `hasNext`; the sample page while no board address is configured.
Result<Json> list_posts(std::uint32_t page, std::string_view category);

/// Three posts that preview the board, marked `isMock`.
Json sample_posts();

/// The `post` with its `comments`.
Result<Json> get_post(const std::string& id);

Result<Json> create_post(const std::string& title, const std::string& body, const std::string& category);
Result<Json> create_comment(const std::string& post_id, const std::string& body);

/// Answers `liked` and `likeCount`.
Result<Json> toggle_like(const std::string& post_id);

}  // namespace community
