// Server-sent events: the events do not depend on where the network cut the bytes.
#include "llm/event_stream.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The last piece may be shorter. A piece size of zero would never advance.
std::vector<std::string> events_of(std::string_view bytes, size_t piece_size) {
  llm::EventStream stream;
  std::vector<std::string> events;
  for (size_t at = 0; at < bytes.size(); at += piece_size) {
    for (std::string& event : stream.feed(bytes.substr(at, piece_size))) events.push_back(std::move(event));
  }
  return events;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  // Pieces of 1 to 16 bytes: a first byte of 35 gives 4.
  const size_t piece_size = data[0] % 16 + 1;
  // One more than the size feeds everything at once, and stays above zero when no bytes follow the
  // first.
  if (events_of(bytes, piece_size) != events_of(bytes, bytes.size() + 1)) __builtin_trap();
  return 0;
}
