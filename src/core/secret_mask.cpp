#include "core/secret_mask.h"

#include "base/json.h"
#include "base/regex.h"
#include "base/secret_values.h"

namespace error_reporter {

std::string mask_secrets(std::string_view text) {
  static const Regex PATTERNS[] = {
      // OpenRouter's "sk-or-" keys have this form too.
      Regex(R"(sk-[A-Za-z0-9_-]{10,}+)"),
      // (*SKIP) keeps the search linear: a later start in the same run would fail in the same way.
      Regex(R"(\beyJ[A-Za-z0-9_-]{20,}+(*SKIP)\.[A-Za-z0-9_-]{10,}+\.[A-Za-z0-9_-]{10,}+)"),
      Regex(R"((?i:Bearer)\s++[A-Za-z0-9_.-]{20,}+)"),
      // The keys of our own LLM service.
      Regex(R"((?<![A-Za-z0-9])vn-[A-Za-z0-9_-]{16,}+)"),
  };
  std::string masked = secret_values::masked(text);
  for (const Regex& pattern : PATTERNS) masked = pattern.replace_all(masked, MASKED);
  return masked;
}

Json mask_members(const Json& value) {
  static const Regex SECRET_NAME("(?i)password|token|key|secret|auth");
  if (value.is_string()) return mask_secrets(value.get_ref<const std::string&>());
  if (!value.is_structured()) return value;

  Json masked(value.type());
  for (const auto& [name, inner] : value.items()) {
    if (value.is_array()) {
      masked.push_back(mask_members(inner));
    } else {
      masked[mask_secrets(name)] = SECRET_NAME.found_in(name) ? Json(MASKED) : mask_members(inner);
    }
  }
  return masked;
}

}  // namespace error_reporter
