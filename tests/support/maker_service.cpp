/*
 * Plays a small web service from memory: a board of posts behind a bearer credential, two fixed
 * documents, and the packs that a test offers. Requests arrive in `serve` on the connections'
 * threads, and it holds `mutex_` for the whole answer, so the functions it calls use the shared
 * state without locking. Answers queued with `will_answer` go out first, one per request, whatever
 * its path.
 */
#include "support/maker_service.h"

#include <stdexcept>

#include "support/sandbox.h"

namespace test {
namespace {

const std::string POSTS = "/api/v1/posts";
const std::string PACKS = "/v1/knowledge-packs";

PeerAnswer not_found() {
  return PeerAnswer::of_json({{"error", "not found"}}, 404);
}

// A liked post becomes unliked with a count of 0, any other liked with 1. The state is merged into
// the stored post, so later reads show it.
Json toggle_like(Json& post) {
  const bool liked = !json::is_true(post, "liked");
  const Json state = {{"liked", liked}, {"likeCount", liked ? 1 : 0}};
  post.update(state);
  return state;
}

}  // namespace

MakerService::MakerService() : http_([this](const PeerRequest& request) { return serve(request); }) {}

void MakerService::offer_pack(const std::string& id, Pack pack) {
  const std::lock_guard lock(mutex_);
  packs_[id] = std::move(pack);
}

void MakerService::will_answer(PeerAnswer answer) {
  const std::lock_guard lock(mutex_);
  script_.push_back(std::move(answer));
}

void MakerService::configure() const {
  // `POSTS` is this prefix with "/posts" added, so the two must change together.
  configure_board_address(url("/api/v1"));
}

PeerRequest MakerService::last_request() const {
  const std::vector<PeerRequest> all = requests();
  if (all.empty()) throw std::runtime_error("the maker's service was never called");
  return all.back();
}

PeerAnswer MakerService::serve(const PeerRequest& request) {
  const std::lock_guard lock(mutex_);
  if (!script_.empty()) {
    PeerAnswer answer = std::move(script_.front());
    script_.pop_front();
    return answer;
  }
  if (request.path.starts_with(POSTS)) return serve_board(request);
  if (request.path == "/v1/announcements") return {.body = R"({"posts": [{"title": "점검 안내"}]})"};
  if (request.path == "/v1/community-config") return {.body = R"({"developerEmail": "dev@maker.example"})"};
  return serve_packs(request.path);
}

PeerAnswer MakerService::serve_board(const PeerRequest& request) {
  // Checked before any route, so a refused request changes nothing on the board.
  if (request.header("authorization") != fmt::format("Bearer {}", CREDENTIAL))
    return PeerAnswer::of_json({{"error", "unauthorized"}}, 401);

  // The method and what follows `POSTS`: posting to "/api/v1/posts" gives "POST " with its
  // trailing space, and reading post p1 gives "GET /p1".
  const std::string route = request.method + " " + request.path.substr(POSTS.size());
  if (route == "POST ") {
    // Threads are not removed here, so the count gives fresh ids: p1, then p2. An id in the
    // request is overwritten.
    const std::string id = fmt::format("p{}", threads_.size() + 1);
    Json post = request.json();
    post["id"] = id;
    threads_[id] = {{"post", post}, {"comments", Json::array()}};
    return PeerAnswer::of_json(post, 201);
  }
  Json posts = Json::array();
  // One pass serves both kinds of route: a match on a single thread returns early, and otherwise
  // the posts gathered make up the list. An unknown id falls through to the 404.
  for (auto& [id, thread] : threads_) {
    if (route == "GET /" + id) return PeerAnswer::of_json(thread);
    if (route == "POST /" + id + "/like") return PeerAnswer::of_json(toggle_like(thread["post"]));
    if (route == "POST /" + id + "/comments")
      return PeerAnswer::of_json(thread["comments"].emplace_back(request.json()), 201);
    posts.push_back(thread["post"]);
  }
  return route == "GET " ? PeerAnswer::of_json({{"posts", posts}, {"hasNext", false}}) : not_found();
}

PeerAnswer MakerService::serve_packs(const std::string& path) const {
  Json listed = Json::array();
  // Works like the loop over the threads. A pack without a graph is listed with `hasPreBuiltGraph`
  // false, and its "/graph" path ends in the 404.
  for (const auto& [id, pack] : packs_) {
    const std::string own_path = PACKS + "/" + id;
    const bool has_graph = !pack.graph.is_null();
    if (path == own_path) return {.body = pack.text, .content_type = "text/markdown"};
    if (path == own_path + "/graph" && has_graph) return PeerAnswer::of_json(pack.graph);
    listed.push_back({{"id", id}, {"size", pack.text.size()}, {"hasPreBuiltGraph", has_graph}});
  }
  return path == PACKS ? PeerAnswer::of_json({{"packs", listed}}) : not_found();
}

void configure_board_address(const std::string& address) {
  write_config({{"community", {{"boardApiUrl", address}}}});
}

}  // namespace test
