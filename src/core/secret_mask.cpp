#include "core/secret_mask.h"

#include <algorithm>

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

namespace {

/// The words of a member's name, lower-cased: "OPENAI_API_KEY", "x-api-key", "apiKey" and "APIKey" all end in
/// "key".
std::vector<std::string> words_of(std::string_view name) {
  std::vector<std::string> words(1);
  const auto is_upper = [](char c) { return c >= 'A' && c <= 'Z'; };
  const auto is_lower = [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); };
  for (size_t at = 0; at < name.size(); ++at) {
    const char c = name[at];
    if (!is_upper(c) && !is_lower(c) && static_cast<unsigned char>(c) < 0x80) {
      if (!words.back().empty()) words.emplace_back();
      continue;
    }
    const bool after_lower = at > 0 && is_lower(name[at - 1]);
    const bool ends_capitals =
        at > 0 && is_upper(name[at - 1]) && at + 1 < name.size() && is_lower(name[at + 1]);
    if (is_upper(c) && (after_lower || ends_capitals) && !words.back().empty()) words.emplace_back();
    words.back() += is_upper(c) ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return words;
}

/// How much of a member's value is kept from the reader.
enum class Secrecy {
  None,
  /// A token's: every text. A number is a count ("max_tokens": 1500, "cached_tokens") and stays.
  Texts,
  /// A password's, a key's, a secret's, a credential's, an authorisation's or a cookie's: all of it.
  Whole,
};

/// By the words of the name, so not that of "keywords", "author" or "tokenizer".
Secrecy secrecy_of(std::string_view name) {
  static constexpr std::string_view SECRET_WORDS[] = {
      "apikey", "auth", "authorization", "bearer", "cookie",   "credential", "credentials", "key",     "keys",
      "oauth",  "pass", "passphrase",    "passwd", "password", "pwd",        "secret",      "secrets",
  };
  static constexpr std::string_view TOKEN_WORDS[] = {"token", "tokens"};
  Secrecy secrecy = Secrecy::None;
  for (const std::string& word : words_of(name)) {
    if (std::ranges::find(SECRET_WORDS, word) != std::end(SECRET_WORDS)) return Secrecy::Whole;
    if (std::ranges::find(TOKEN_WORDS, word) != std::end(TOKEN_WORDS)) secrecy = Secrecy::Texts;
  }
  return secrecy;
}

Json masked_inside(const Json& value, Secrecy secrecy) {
  if (secrecy == Secrecy::Whole) return Json(MASKED);
  if (value.is_string())
    return secrecy == Secrecy::Texts ? Json(MASKED) : Json(mask_secrets(value.get_ref<const std::string&>()));
  if (!value.is_structured()) return value;

  Json masked(value.type());
  for (const auto& [name, inner] : value.items()) {
    if (value.is_array()) {
      masked.push_back(masked_inside(inner, secrecy));
    } else {
      masked[mask_secrets(name)] = masked_inside(inner, std::max(secrecy, secrecy_of(name)));
    }
  }
  return masked;
}

}  // namespace

Json mask_members(const Json& value) {
  return masked_inside(value, Secrecy::None);
}

}  // namespace error_reporter
