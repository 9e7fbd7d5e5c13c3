#include "core/secret_mask.h"

#include <algorithm>

#include "base/json.h"
#include "base/regex.h"
#include "base/secret_values.h"

namespace error_reporter {

std::string mask_secrets(std::string_view text) {
  static const Regex PATTERNS[] = {
      // OpenRouter's "sk-or-" keys have this form too.
      // Not within a word: a folder such as "tallydesk-test-…" holds none.
      Regex(R"((?<![A-Za-z0-9])sk-[A-Za-z0-9_-]{10,}+)"),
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
  /// A token's: every text. A number is a count ("max_tokens": 1500, "cached_tokens") and stays; a token
  /// is never a number.
  Texts,
  /// A password's, a key's, a secret's, a credential's, an authorisation's or a cookie's: all of it.
  Whole,
};

/// A name that holds one of these anywhere, in any case, names a secret: "clientsecret", "apikey2", "AUTHOR"
/// and "keywords" alike. A false alarm costs a debugging aid; a miss costs a credential.
constexpr std::string_view SECRET_PARTS[] = {"password", "key", "secret", "auth"};
/// Short words that are secrets only as words of their own: "pass", but not "compass" or "passage".
constexpr std::string_view SECRET_WORDS[] = {"bearer", "cookie", "credential", "credentials",
                                             "pass",   "passwd", "pwd"};

std::string lower_ascii(std::string_view name) {
  std::string lower(name);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

Secrecy secrecy_of(std::string_view name) {
  const std::string lower = lower_ascii(name);
  const auto holds = [&](std::string_view part) { return lower.find(part) != std::string::npos; };
  if (std::ranges::any_of(SECRET_PARTS, holds)) return Secrecy::Whole;
  const std::vector<std::string> words = words_of(name);
  const auto is_word = [&](std::string_view word) { return std::ranges::find(words, word) != words.end(); };
  if (std::ranges::any_of(SECRET_WORDS, is_word)) return Secrecy::Whole;
  return holds("token") ? Secrecy::Texts : Secrecy::None;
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
