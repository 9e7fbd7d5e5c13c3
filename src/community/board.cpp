/*
 * Turns each board action into one request: it builds the path and the JSON body, and the client
 * adds the address and key and reads the answer. Listing alone can do without a service.
 */
#include "community/board.h"

#include "base/escape.h"
#include "base/json.h"
#include "community/client.h"
#include "community/texts.h"
#include "community/transport.h"
#include "core/config.h"

namespace community {
namespace {

// An id that cannot be made a path segment fails here, before any request is sent.
Result<std::string> post_path(std::string_view id) {
  return "/posts/" + TRY(path_segment(id));
}

}  // namespace

Result<Json> list_posts(std::uint32_t page, std::string_view category) {
  if (config::get().community.boardApiUrl.empty()) return sample_posts();
  // The category is free text in a query, so it is escaped: "a&b" must not start a second
  // parameter.
  return get_with_credential(
      fmt::format("/posts?page={}&pageSize=20&category={}", page, escape::url_component(category)));
}

Json sample_posts() {
  // Takes the parsed value without a check, so the built-in text must remain valid JSON.
  return json::parse(texts::sample_posts_json).value();
}

Result<Json> get_post(const std::string& id) {
  return get_with_credential(TRY(post_path(id)));
}

Result<Json> create_post(const std::string& title, const std::string& body, const std::string& category) {
  return post_with_credential("/posts", {{"title", title}, {"body", body}, {"category", category}});
}

Result<Json> create_comment(const std::string& post_id, const std::string& body) {
  const std::string path = TRY(post_path(post_id)) + "/comments";
  return post_with_credential(path, {{"body", body}});
}

Result<Json> toggle_like(const std::string& post_id) {
  const std::string path = TRY(post_path(post_id)) + "/like";
  return post_with_credential(path, Json::object());
}

}  // namespace community
