// The maker's community board and knowledge packs on the loopback address.
//
//     MakerService service;
//     service.offer_pack("steel", {.text = "# 철강\n…"});
//     service.configure();
//     Driver app;
//     app.ok("llm_set_key", {{"providerId", "community"}, {"key", MakerService::CREDENTIAL}});
//
// The board lies below "/api/v1", takes only CREDENTIAL, and remembers what is written to it. Announcements,
// settings and packs lie below "/v1" and are open to all.
#pragma once

#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "base/json.h"
#include "support/http_peer.h"

namespace test {

class MakerService {
 public:
  static constexpr const char* CREDENTIAL = "board/key+81c2e7";

  struct Pack {
    std::string text;
    /// Null for a pack without a ready-made graph.
    Json graph;
  };

  MakerService();

  void offer_pack(const std::string& id, Pack pack);

  /// Given once, in order, to whatever request comes next, in place of the service's own answer.
  void will_answer(PeerAnswer answer);

  std::string url(const std::string& path = "") const { return http_.url(path); }

  /// Writes a configuration for the next driver in which this is the community service.
  void configure() const;

  std::vector<PeerRequest> requests() const { return http_.requests(); }
  /// Throws when there was none.
  PeerRequest last_request() const;

 private:
  PeerAnswer serve(const PeerRequest& request);
  PeerAnswer serve_board(const PeerRequest& request);
  PeerAnswer serve_packs(const std::string& path) const;

  std::mutex mutex_;
  std::deque<PeerAnswer> script_;
  /// By id, each post with its comments.
  std::map<std::string, Json> threads_;
  std::map<std::string, Pack> packs_;
  HttpPeer http_;
};

/// Writes a configuration for the next driver with this `boardApiUrl`.
void configure_board_address(const std::string& address);

}  // namespace test
