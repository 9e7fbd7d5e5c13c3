#include "quotation/translation_check.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/json.h"
#include "base/text.h"
#include "quotation/language.h"
#include "quotation/text_figures.h"

namespace quotation {
namespace {

/// One text of the quotation, before and after.
struct TextPair {
  std::string_view source;
  std::string_view translated;
  std::string path;
};

std::vector<TextPair> text_pairs(const Json& source, const Json& translation) {
  std::vector<TextPair> pairs = {
      {json::text_or(source, "title"), json::text_or(translation, "title"), "title"},
      {json::text_or(source, "reply"), json::text_or(translation, "reply"), "reply"}};
  const Json& terms = json::member(translation, "terms");
  for (const auto& [key, term] : {std::pair{"delivery", "deliveryDate"}, std::pair{"payment", "paymentTerms"},
                                  std::pair{"valid", "validUntil"}}) {
    pairs.push_back({json::text_or(source, key), json::text_or(terms, term), fmt::format("terms.{}", term)});
  }
  const Json::array_t& lines = json::list(source, "items");
  const Json::array_t& translated_lines = json::list(translation, "items");
  for (size_t i = 0; i < std::min(lines.size(), translated_lines.size()); ++i) {
    for (const char* key : {"name", "spec", "unit", "note"}) {
      pairs.push_back({json::text_or(lines[i], key), json::text_or(translated_lines[i], key),
                       fmt::format("items[{}].{}", i, key)});
    }
  }
  return pairs;
}

Result<> check_numbers(const TextPair& pair) {
  const std::optional<std::string> changed = figure_not_in(pair.source, pair.translated);
  if (!changed) return {};
  return fail(
      "번역 숫자 불일치: '{}' 의 번역에 원본에 없는 숫자 {} 이(가) 있습니다 (원본 \"{}\" / 번역 \"{}\").",
      pair.path, *changed, text::first_chars(pair.source, 60), text::first_chars(pair.translated, 60));
}

/// The scripts of the language, and how the owner calls them.
struct LanguageScripts {
  std::vector<std::string_view> scripts;
  std::string_view described;
};

LanguageScripts scripts_of(std::string_view lang) {
  if (lang == "ja") return {{"Hira", "Kana", "Hani"}, "가나·한자"};
  if (lang == "zh-CN" || lang == "zh") return {{"Hani"}, "한자"};
  if (lang == "hi") return {{"Deva"}, "데바나가리 문자"};
  if (lang == "ar") return {{"Arab"}, "아랍 문자"};
  return {{"Latn"}, "라틴 문자"};
}

bool holds_script(std::string_view text, const std::vector<std::string_view>& scripts) {
  for (size_t at = 0; at < text.size();) {
    if (std::ranges::count(scripts, text::script_of(text::next_char(text, at))) > 0) return true;
  }
  return false;
}

bool is_korean(std::string_view text) {
  return holds_script(text, {"Hang"});
}

bool holds_kana(std::string_view text) {
  return holds_script(text, {"Hira", "Kana"});
}

/// The reply and the notes are sentences, where a language shows best; titles, names and units are a word or
/// two, often a proper noun that stays as it is written.
size_t weight_of(const TextPair& pair) {
  return pair.path == "reply" || pair.path.ends_with(".note") ? 2 : 1;
}

/// When no text is long enough to tell its language, at least one must be in the language's script.
Result<> check_script(const std::vector<TextPair>& pairs, std::string_view lang) {
  const LanguageScripts expected = scripts_of(lang);
  const bool in_language = std::ranges::any_of(
      pairs, [&](const TextPair& pair) { return holds_script(pair.translated, expected.scripts); });
  if (!in_language)
    return fail("번역 언어 불일치: 번역 응답에 요청 언어 {} 의 글자({})가 없습니다.", lang,
                expected.described);
  return {};
}

/// Each translated text that was Korean votes for its language by its letters, Korean among them: a model
/// that translated the title and left the rest hands back a Korean quotation.
Result<> check_language(const std::vector<TextPair>& pairs, std::string_view lang) {
  const auto was_korean = [](const TextPair& pair) { return is_korean(pair.source); };
  if (std::ranges::none_of(pairs, was_korean)) return {};

  const bool echoed = std::ranges::all_of(pairs, [&](const TextPair& pair) {
    return !was_korean(pair) || text::trim(pair.source) == pair.translated;
  });
  if (echoed) return fail("번역 언어 불일치: 번역 응답이 한국어 원문 그대로입니다 (요청 언어 {}).", lang);

  const std::string_view expected = expected_language(lang);
  const std::string asked = korean_language_name(expected);
  std::map<std::string, size_t> votes;
  for (const TextPair& pair : pairs) {
    if (!was_korean(pair)) continue;
    // Kana stand in no Korean text, so no proper noun brings them along.
    if (expected != "ja" && holds_kana(pair.translated) && !holds_kana(pair.source))
      return fail("번역 언어 불일치: '{}' 의 번역에 일본어 가나가 있습니다 (요청 언어 {}).", pair.path,
                  asked);
    const TextLanguage found = language_of(pair.translated);
    if (is_korean_phrase(pair.translated))
      return fail("번역 언어 불일치: '{}' 이(가) 한국어 그대로입니다 (요청 언어 {}).", pair.path, asked);
    if (!found.code.empty()) votes[found.code] += found.letters * weight_of(pair);
  }
  if (votes.empty()) return check_script(pairs, lang);

  const std::string& found =
      std::ranges::max_element(votes, {}, [](const auto& vote) { return vote.second; })->first;
  if (!passes_for(found, expected))
    return fail("번역 언어 불일치: 번역 응답이 {}입니다 (요청 언어 {}).", korean_language_name(found), asked);
  return {};
}

}  // namespace

Result<> check_translation(const Json& source, const Json& translation, std::string_view lang) {
  const std::vector<TextPair> pairs = text_pairs(source, translation);
  TRY(check_language(pairs, lang));
  for (const TextPair& pair : pairs) TRY(check_numbers(pair));
  return {};
}

}  // namespace quotation
