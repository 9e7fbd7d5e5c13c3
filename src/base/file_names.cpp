/*
 * Shortens a name to NAME_MAX bytes by whole characters of the head, so that the tail stays
 * complete.
 */
#include "base/file_names.h"

#include <climits>

#include "base/text.h"

namespace files {

std::string fit_name(std::string_view head, std::string_view tail) {
  size_t kept = 0;
  for (size_t at = 0; at < head.size(); kept = at) {
    text::next_char(head, at);
    if (at + tail.size() > NAME_MAX) break;
  }
  return std::string(head.substr(0, kept)).append(tail);
}

}  // namespace files
