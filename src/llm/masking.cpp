#include "llm/masking.h"

#include "base/secret_values.h"
#include "base/text.h"
#include "core/secret_mask.h"

namespace llm {
namespace {

constexpr std::string_view BEARER = "Bearer ";

/// A shorter key is a placeholder for a server that checks none; masking it would only riddle the text.
constexpr size_t SHORTEST_SECRET = 4;

}  // namespace

std::string mask_value(std::string_view text, std::string_view secret) {
  if (text::trim(secret).size() < SHORTEST_SECRET) return std::string(text);
  return secret_values::without(text, secret);
}

std::string mask_credentials(std::string_view text, const http::Headers& sent) {
  std::string masked = text::lossy(text);
  for (const auto& [name, value] : sent) {
    if (value.starts_with(BEARER)) masked = mask_value(masked, value.substr(BEARER.size()));
  }
  return error_reporter::mask_secrets(masked);
}

}  // namespace llm
