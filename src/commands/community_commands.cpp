// The maker's online services: the community board, its announcements, and shared knowledge packs.
#include "commands/areas.h"
#include "community/board.h"
#include "community/client.h"
#include "community/packs.h"

namespace commands {

// Every row is Async, so waiting for an online service does not hold up the calling thread, and
// answers may come in another order than the calls.
Table community_commands() {
  using enum Mode;
  // A function named directly gives the row its own parameter types, so changing its signature
  // also changes which JSON the keys accept.
  return {
      row("community_list_posts", Async, {"page", "category"},
          [](std::uint32_t page, const std::optional<std::string>& category) {
            // Only the category may be left out, and then counts as "all". A missing page is an
            // error, as is a negative one.
            return community::list_posts(page, category.value_or("all"));
          }),
      row("community_get_post", Async, {"id"}, community::get_post),
      row("community_create_post", Async, {"title", "body", "category"}, community::create_post),
      row("community_create_comment", Async, {"postId", "body"}, community::create_comment),
      row("community_toggle_like", Async, {"postId"}, community::toggle_like),
      row("community_fetch_announcements", Async, [] { return community::get_public("/v1/announcements"); }),
      row("community_fetch_community_config", Async,
          [] { return community::get_public("/v1/community-config"); }),

      row("knowledge_packs_list", Async, community::list_packs),
      row("knowledge_packs_fetch", Async, {"packId"}, community::fetch_pack),
      row("knowledge_packs_download", Async, {"packId"}, community::download_pack),
      row("knowledge_packs_import_graph", Async, {"packId"}, community::import_pack_graph),
      row("knowledge_packs_remove", Async, {"packId"}, community::remove_pack),
  };
}

}  // namespace commands
