/*
 * Collects secrets in one process-wide set and replaces them in texts on request. Values enter
 * through remember, also from the walk over a JSON tree, and masked sends the text through without
 * once per stored value. One mutex guards the set on both paths.
 */
#include "base/secret_values.h"

#include <mutex>
#include <set>

#include "base/json.h"
#include "base/text.h"

namespace secret_values {
namespace {

std::mutex known_mutex;

/// Longest first, so that a key that holds another is masked whole.
struct LongestFirst {
  bool operator()(const std::string& a, const std::string& b) const {
    // Equal lengths fall back to byte order; otherwise the set would take two different keys of
    // one length for duplicates and drop the second.
    return a.size() != b.size() ? a.size() > b.size() : a < b;
  }
};

std::set<std::string, LongestFirst>& known() {
  static std::set<std::string, LongestFirst> values;
  return values;
}

}  // namespace

void remember(std::string_view value) {
  value = text::trim(value);
  if (value.size() < SHORTEST) return;
  const std::lock_guard lock(known_mutex);
  known().emplace(value);
}

void remember_texts(const Json& value) {
  if (value.is_string()) return remember(value.get_ref<const std::string&>());
  if (!value.is_structured()) return;
  for (const Json& inner : value) remember_texts(inner);
}

std::string without(std::string_view text, std::string_view secret) {
  secret = text::trim(secret);
  std::string masked(text);
  if (secret.empty()) return masked;
  // JSON escapes change how a secret looks: a"b is also sought as a\"b, and a/b as a\/b, which
  // some writers produce.
  const std::string quoted = json::compact(Json(secret));
  const std::string in_json = quoted.substr(1, quoted.size() - 2);
  for (const std::string& form : {std::string(secret), in_json, text::replace_all(in_json, "/", "\\/")})
    masked = text::replace_all(masked, form, MASKED);
  return masked;
}

std::string masked(std::string_view text) {
  std::string kept(text);
  const std::lock_guard lock(known_mutex);
  for (const std::string& value : known()) {
    kept = without(kept, value);
  }
  return kept;
}

}  // namespace secret_values
