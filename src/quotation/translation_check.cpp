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
#include "quotation/price_text.h"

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

/// A number as it is written: groups of digits of one script, joined by single marks that group thousands
/// or set off decimals in one language or another.
struct WrittenNumber {
  std::string written;
  /// Each group's digits, in ASCII.
  std::vector<std::string> groups;
  char32_t last_mark = 0;
};

bool is_number_mark(char32_t character) {
  constexpr std::u32string_view MARKS = U",.'\u00A0\u202F\u2009\u066B\u066C";
  return MARKS.contains(character);
}

/// A blank groups thousands in French ("12 000"), but elsewhere it only stands between two numbers.
bool joins_after_blank(std::string_view text, size_t at) {
  size_t digits = 0;
  for (size_t next = at; next < text.size() && text::digit_value(text::next_char(text, next)) >= 0; at = next)
    ++digits;
  return digits == 3;
}

std::vector<WrittenNumber> written_numbers(std::string_view text) {
  std::vector<WrittenNumber> numbers;
  WrittenNumber current;
  size_t start = 0;
  const auto close = [&](size_t end) {
    if (current.groups.empty()) return;
    current.written = std::string(text.substr(start, end - start));
    numbers.push_back(std::move(current));
    current = {};
  };
  for (size_t at = 0; at < text.size();) {
    const size_t here = at;
    const char32_t character = text::next_char(text, at);
    if (const int digit = text::digit_value(character); digit >= 0) {
      if (current.groups.empty()) {
        start = here;
        current.groups.emplace_back();
      }
      current.groups.back().push_back(static_cast<char>('0' + digit));
      continue;
    }
    size_t after = at;
    const bool mark = is_number_mark(character) || (character == ' ' && joins_after_blank(text, at));
    if (!current.groups.empty() && mark && after < text.size() &&
        text::digit_value(text::next_char(text, after)) >= 0) {
      current.last_mark = character;
      current.groups.emplace_back();
      continue;
    }
    close(here);
  }
  close(text.size());
  return numbers;
}

/// A value as digits without leading or trailing zeros, so that equal values compare equal.
std::string canonical(std::string_view whole, std::string_view fraction = "") {
  const size_t first = whole.find_first_not_of('0');
  std::string value = first == whole.npos ? "0" : std::string(whole.substr(first));
  const size_t last = fraction.find_last_not_of('0');
  if (last != fraction.npos) value.append(".").append(fraction.substr(0, last + 1));
  return value;
}

std::string canonical(double value) {
  const std::string written = fmt::format("{:.6f}", value);
  const size_t point = written.find('.');
  return canonical(std::string_view(written).substr(0, point), std::string_view(written).substr(point + 1));
}

/// The values that the number may stand for: its groups run together, or with the last mark as a decimal
/// point.
std::vector<std::string> readings(const WrittenNumber& number) {
  std::string whole;
  for (size_t i = 0; i + 1 < number.groups.size(); ++i) whole += number.groups[i];
  std::vector<std::string> values = {canonical(whole + number.groups.back())};
  if (number.groups.size() > 1 && number.last_mark != '\'' && number.last_mark != U'\u066C')
    values.push_back(canonical(whole, number.groups.back()));
  return values;
}

/// Every value for which the source may stand, its groups alone too ("1,2차" is 1 and 2).
std::set<std::string> values_in(std::string_view source) {
  std::set<std::string> values;
  for (const WrittenNumber& number : written_numbers(source)) {
    for (std::string& value : readings(number)) values.insert(std::move(value));
    for (const std::string& group : number.groups) values.insert(canonical(group));
  }
  for (const double value : korean_numbers(source)) values.insert(canonical(value));
  return values;
}

Result<> check_numbers(const TextPair& pair) {
  const std::set<std::string> known = values_in(pair.source);
  for (const WrittenNumber& number : written_numbers(pair.translated)) {
    const std::vector<std::string> values = readings(number);
    const auto is_known = [&](const std::string& value) { return known.contains(value); };
    if (std::ranges::any_of(values, is_known)) continue;
    if (number.groups.size() > 1 && std::ranges::all_of(number.groups, [&](const std::string& group) {
          return is_known(canonical(group));
        }))
      continue;
    return fail(
        "번역 숫자 불일치: '{}' 의 번역에 원본에 없는 숫자 {} 이(가) 있습니다 (원본 \"{}\" / 번역 \"{}\").",
        pair.path, number.written, text::first_chars(pair.source, 60),
        text::first_chars(pair.translated, 60));
  }
  return {};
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
