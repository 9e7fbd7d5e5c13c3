// The call log: the last 100 requests, answers and failures of completion calls, in memory only. Secrets are
// masked before an entry is kept.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/json_fwd.h"
#include "base/stopwatch.h"
#include "platform/http.h"

namespace llm::debug_log {

/// The entries whose id is greater than `since_id`, oldest first.
Json snapshot(std::optional<std::uint64_t> since_id);

/// The numbering goes on, so a reader's `since_id` stays good.
void clear();

/// Writes the entries of one call.
class Call {
 public:
  Call(std::string_view provider, std::string_view label);

  void request(const http::Request& request);
  void response(int status, std::string_view body) const;
  void error(std::string_view message) const;

 private:
  void add(Json entry) const;
  std::string shown_body(std::string_view body) const;

  std::string provider_;
  std::string label_;
  std::string correlation_id_;
  http::Headers sent_;
  Stopwatch stopwatch_;
};

}  // namespace llm::debug_log
