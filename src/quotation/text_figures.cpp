#include "quotation/text_figures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "base/text.h"
#include "quotation/price_text.h"

namespace quotation {
namespace {

using Value = long double;

/// A number as it is written: groups of digits of one script, joined by single marks that group thousands
/// or set off decimals in one language or another.
struct WrittenNumber {
  size_t begin = 0;
  size_t end = 0;
  /// Each group's digits, in ASCII.
  std::vector<std::string> groups;
  std::vector<char32_t> marks;
};

bool is_number_mark(char32_t character) {
  constexpr std::u32string_view MARKS = U",.'\u00A0\u202F\u2009\u066B\u066C";
  return MARKS.contains(character);
}

bool is_digit_at(std::string_view text, size_t at) {
  return at < text.size() && text::digit_value(text::next_char(text, at)) >= 0;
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
  const auto close = [&](size_t end) {
    if (current.groups.empty()) return;
    current.end = end;
    numbers.push_back(std::move(current));
    current = {};
  };
  for (size_t at = 0; at < text.size();) {
    const size_t here = at;
    const char32_t character = text::next_char(text, at);
    if (const int digit = text::digit_value(character); digit >= 0) {
      if (current.groups.empty()) {
        current.begin = here;
        current.groups.emplace_back();
      }
      current.groups.back().push_back(static_cast<char>('0' + digit));
      continue;
    }
    const bool mark = is_number_mark(character) || (character == ' ' && joins_after_blank(text, at));
    if (!current.groups.empty() && mark && is_digit_at(text, at)) {
      current.marks.push_back(character);
      current.groups.emplace_back();
      continue;
    }
    close(here);
  }
  close(text.size());
  return numbers;
}

Value value_of(std::string_view whole, std::string_view fraction = "") {
  Value value = 0;
  for (const char digit : whole) value = value * 10 + (digit - '0');
  Value place = 1;
  for (const char digit : fraction) value += (digit - '0') * (place /= 10);
  return value;
}

std::string joined(const std::vector<std::string>& groups, size_t count) {
  std::string digits;
  for (size_t i = 0; i < count; ++i) digits += groups[i];
  return digits;
}

/// What the number may stand for in any language: its groups run together, or with the last mark as a
/// decimal point (no apostrophe sets off decimals).
std::vector<Value> any_readings(const WrittenNumber& number) {
  const size_t count = number.groups.size();
  std::vector<Value> values = {value_of(joined(number.groups, count))};
  const char32_t last = count > 1 ? number.marks.back() : 0;
  if (count > 1 && last != '\'' && last != U'\u066C')
    values.push_back(value_of(joined(number.groups, count - 1), number.groups.back()));
  return values;
}

/// What the number stands for as Korean writes it: "," groups thousands, "." sets off decimals, and groups
/// thousands too where only groups of three follow, as in "12.000원". None for a list or a date such as
/// "1,2차" or "2025.01.31", whose groups are numbers of their own.
std::vector<Value> korean_readings(const WrittenNumber& number) {
  const size_t count = number.groups.size();
  if (count == 1) return {value_of(number.groups[0])};
  const auto three_digits = [&](size_t from, size_t to) {
    return std::all_of(number.groups.begin() + from, number.groups.begin() + to,
                       [](const std::string& group) { return group.size() == 3; });
  };
  const auto all_marks = [&](char32_t mark, size_t to) {
    return std::all_of(number.marks.begin(), number.marks.begin() + to,
                       [&](char32_t m) { return m == mark; });
  };
  std::vector<Value> values;
  if (all_marks(',', count - 1) && three_digits(1, count))
    values.push_back(value_of(joined(number.groups, count)));
  if (number.marks.back() == '.' && all_marks(',', count - 2) && three_digits(1, count - 1))
    values.push_back(value_of(joined(number.groups, count - 1), number.groups.back()));
  if (all_marks('.', count - 1) && three_digits(1, count) && number.groups[0].size() <= 3)
    values.push_back(value_of(joined(number.groups, count)));
  return values;
}

using Word = std::pair<std::string_view, Value>;

/// Words that multiply the number before them, in the languages of the quotations.
constexpr std::array<Word, 41> SCALES = {{
    {"십", 1e1L},       {"백", 1e2L},      {"천", 1e3L},     {"만", 1e4L},       {"억", 1e8L},
    {"조", 1e12L},      {"十", 1e1L},      {"百", 1e2L},     {"千", 1e3L},       {"万", 1e4L},
    {"萬", 1e4L},       {"億", 1e8L},      {"亿", 1e8L},     {"兆", 1e12L},      {"thousand", 1e3L},
    {"million", 1e6L},  {"billion", 1e9L}, {"mille", 1e3L},  {"millions", 1e6L}, {"milliards", 1e9L},
    {"milliard", 1e9L}, {"nghìn", 1e3L},   {"ngàn", 1e3L},   {"triệu", 1e6L},    {"tỷ", 1e9L},
    {"ribu", 1e3L},     {"juta", 1e6L},    {"bilion", 1e9L}, {"bin", 1e3L},      {"milyon", 1e6L},
    {"milyar", 1e9L},   {"हज़ार", 1e3L},    {"हजार", 1e3L},   {"लाख", 1e5L},      {"करोड़", 1e7L},
    {"ألف", 1e3L},      {"آلاف", 1e3L},    {"مليون", 1e6L},  {"مليار", 1e9L},    {"k", 1e3L},
    {"K", 1e3L},
}};

/// Units, each under the name that its forms share. Longer forms come before the shorter ones they begin
/// with.
constexpr std::array<std::pair<std::string_view, std::string_view>, 58> UNITS = {{
    {"원", "KRW"},      {"KRW", "KRW"},   {"₩", "KRW"},    {"wons", "KRW"},    {"won", "KRW"},
    {"ウォン", "KRW"},  {"韩元", "KRW"},  {"韓元", "KRW"}, {"وون", "KRW"},     {"वॉन", "KRW"},
    {"%", "%"},         {"％", "%"},      {"퍼센트", "%"}, {"percent", "%"},   {"pour cent", "%"},
    {"phần trăm", "%"}, {"peratus", "%"}, {"प्रतिशत", "%"}, {"kg", "kg"},       {"㎏", "kg"},
    {"킬로그램", "kg"}, {"킬로", "kg"},   {"キロ", "kg"},  {"公斤", "kg"},     {"千克", "kg"},
    {"किलो", "kg"},     {"كغ", "kg"},     {"كجم", "kg"},   {"mm", "mm"},       {"㎜", "mm"},
    {"밀리미터", "mm"}, {"밀리", "mm"},   {"ミリ", "mm"},  {"毫米", "mm"},     {"मिमी", "mm"},
    {"مم", "mm"},       {"cm", "cm"},     {"㎝", "cm"},    {"센티미터", "cm"}, {"센티", "cm"},
    {"センチ", "cm"},   {"厘米", "cm"},   {"सेमी", "cm"},   {"سم", "cm"},       {"미터", "m"},
    {"メートル", "m"},  {"米", "m"},      {"mètres", "m"}, {"mètre", "m"},     {"meters", "m"},
    {"metres", "m"},    {"meter", "m"},   {"metre", "m"},  {"मीटर", "m"},      {"متر", "m"},
    {"m", "m"},         {"그램", "g"},    {"g", "g"},
}};

bool is_latin_letter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

/// Where the word that stands at `at` ends, when it is `word` and no Latin letter goes on after it.
std::optional<size_t> word_at(std::string_view text, size_t at, std::string_view word) {
  if (!text.substr(at).starts_with(word)) return std::nullopt;
  const size_t end = at + word.size();
  if (end < text.size() && is_latin_letter(text[end]) && is_latin_letter(word.back())) return std::nullopt;
  return end;
}

/// Past one blank at most.
size_t past_blank(std::string_view text, size_t at) {
  return at < text.size() && text[at] == ' ' ? at + 1 : at;
}

/// A number with what stands beside it.
struct Figure {
  std::vector<Value> values;
  std::string unit;
  /// The Latin letters glued before it, as in "M8" or "SUS304"; "x" of "500x400" is a sign.
  std::string letters;
  std::string written;
  /// The digits of each group between its marks.
  std::vector<std::string> groups;
};

/// The groups of a list or a date, as numbers of their own.
void add_groups(const Figure& figure, std::vector<Figure>& figures) {
  for (const std::string& group : figure.groups)
    figures.push_back({{value_of(group)}, "", "", group, {group}});
}

/// Apart from its number, a Korean scale word is one only before 원 or what is no Hangul: "3 만원" is
/// thirty thousand won, "100 백색" a hundred white ones.
bool stands_as_scale(std::string_view text, bool apart, size_t end) {
  if (!apart || end >= text.size() || text.substr(end).starts_with("원")) return true;
  size_t at = end;
  return text::script_of(text::next_char(text, at)) != "Hang";
}

/// The scale words after the number that ends at `end`, multiplied together ("천만"), and where they end.
std::pair<Value, size_t> scale_after(std::string_view text, size_t end) {
  Value scale = 1;
  for (size_t at = past_blank(text, end);;) {
    const auto found = std::ranges::find_if(
        SCALES, [&](const Word& word) { return word_at(text, at, word.first).has_value(); });
    if (found == SCALES.end() || !stands_as_scale(text, at > end, *word_at(text, at, found->first))) break;
    scale *= found->second;
    end = at = *word_at(text, at, found->first);
  }
  return {scale, end};
}

std::pair<std::string, size_t> unit_after(std::string_view text, size_t end) {
  const size_t at = past_blank(text, end);
  for (const auto& [form, unit] : UNITS) {
    if (const auto past = word_at(text, at, form)) return {std::string(unit), *past};
  }
  return {"", end};
}

std::string unit_before(std::string_view text, size_t begin) {
  std::string_view before = text.substr(0, begin);
  if (before.ends_with(' ')) before.remove_suffix(1);
  for (const auto& [form, unit] : UNITS) {
    if (before.ends_with(form) && unit != "m" && unit != "g") return std::string(unit);
  }
  return "";
}

std::string letters_before(std::string_view text, size_t begin) {
  size_t start = begin;
  while (start > 0 && is_latin_letter(text[start - 1])) --start;
  const std::string letters = text::to_upper(text.substr(start, begin - start));
  return letters == "X" || letters == "KRW" ? "" : letters;
}

std::vector<Figure> figures_in(std::string_view text, bool is_source) {
  std::vector<Figure> figures;
  const std::vector<WrittenNumber> numbers = written_numbers(text);
  for (size_t i = 0; i < numbers.size(); ++i) {
    const WrittenNumber& number = numbers[i];
    std::vector<Value> values = is_source ? korean_readings(number) : any_readings(number);
    auto [scale, end] = scale_after(text, number.end);
    for (Value& value : values) value *= scale;
    // "2만 9천" is one number: a smaller scale goes on from a larger one.
    while (scale > 1 && i + 1 < numbers.size() && numbers[i + 1].begin == past_blank(text, end) &&
           numbers[i + 1].groups.size() == 1) {
      const auto [next_scale, next_end] = scale_after(text, numbers[i + 1].end);
      if (next_scale >= scale || next_scale == 1) break;
      for (Value& value : values) value += value_of(numbers[i + 1].groups[0]) * next_scale;
      scale = next_scale;
      end = next_end;
      ++i;
    }
    auto [unit, unit_end] = unit_after(text, end);
    if (unit.empty()) unit = unit_before(text, number.begin);
    const std::string letters = letters_before(text, number.begin);
    const size_t written_begin = number.begin - letters.size();
    figures.push_back({std::move(values), std::move(unit), letters,
                       std::string(text::trim(text.substr(written_begin, unit_end - written_begin))),
                       number.groups});
  }
  return figures;
}

bool same_value(Value one, Value other) {
  return std::fabs(one - other) <= 1e-6L * std::max<Value>(1, std::fabs(one));
}

/// Whether the source's figure may be what the translation's one writes.
bool stands_for(const Figure& source, const Figure& translated) {
  const bool value = std::ranges::any_of(source.values, [&](Value one) {
    return std::ranges::any_of(translated.values, [&](Value other) { return same_value(one, other); });
  });
  const bool unit = source.unit.empty() || translated.unit.empty() || source.unit == translated.unit;
  return value && unit && (translated.letters.empty() || translated.letters == source.letters);
}

/// Gives the translation's figure `t` a source figure of its own, moving others along where that frees one.
bool match(size_t t, const std::vector<std::vector<size_t>>& candidates, std::vector<int>& owner,
           std::vector<bool>& seen) {
  for (const size_t s : candidates[t]) {
    if (seen[s]) continue;
    seen[s] = true;
    if (owner[s] < 0 || match(static_cast<size_t>(owner[s]), candidates, owner, seen)) {
      owner[s] = static_cast<int>(t);
      return true;
    }
  }
  return false;
}

}  // namespace

std::optional<std::string> figure_not_in(std::string_view source, std::string_view translated) {
  std::vector<Figure> sources;
  for (const Figure& figure : figures_in(source, true)) {
    if (figure.values.empty())
      add_groups(figure, sources);
    else
      sources.push_back(figure);
  }
  for (const double value : korean_numbers(source)) {
    const bool known = std::ranges::any_of(sources, [&](const Figure& figure) {
      return std::ranges::any_of(figure.values, [&](Value one) { return same_value(one, value); });
    });
    if (!known) sources.push_back({{value}, "", "", "", {}});
  }

  // A translated number of several groups that is no source number may be a list or a date, as in
  // "31.01.2025".
  std::vector<Figure> translations;
  for (const Figure& figure : figures_in(translated, false)) {
    const bool known =
        std::ranges::any_of(sources, [&](const Figure& one) { return stands_for(one, figure); });
    if (!known && figure.groups.size() > 1)
      add_groups(figure, translations);
    else
      translations.push_back(figure);
  }

  std::vector<std::vector<size_t>> candidates(translations.size());
  for (size_t t = 0; t < translations.size(); ++t) {
    for (size_t s = 0; s < sources.size(); ++s) {
      if (stands_for(sources[s], translations[t])) candidates[t].push_back(s);
    }
  }
  std::vector<int> owner(sources.size(), -1);
  for (size_t t = 0; t < translations.size(); ++t) {
    std::vector<bool> seen(sources.size(), false);
    if (!match(t, candidates, owner, seen)) return translations[t].written;
  }
  return std::nullopt;
}

}  // namespace quotation
