#include "llm/translate.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>

#include "base/text.h"
#include "base/timestamp.h"
#include "llm/llm.h"
#include "llm/texts.h"

namespace llm::translate {
namespace {

using Pair = std::pair<std::string_view, std::string_view>;

constexpr std::array ITEM_TEXTS = {"name", "spec", "unit", "note"};

/// Each term's key in the quotation and in the exchange with the model.
constexpr std::array<Pair, 3> TERMS = {
    {{"deliveryDate", "delivery"}, {"paymentTerms", "payment"}, {"validUntil", "valid"}}};

std::string_view language_name(std::string_view code) {
  static constexpr std::array<Pair, 9> NAMES = {{{"ja", "日本語"},
                                                 {"zh", "简体中文"},
                                                 {"zh-CN", "简体中文"},
                                                 {"vi", "Tiếng Việt"},
                                                 {"hi", "हिन्दी"},
                                                 {"ar", "العربية"},
                                                 {"tr", "Türkçe"},
                                                 {"fr", "Français"},
                                                 {"ms", "Bahasa Melayu"}}};
  const auto* found = std::ranges::find(NAMES, code, &Pair::first);
  return found == NAMES.end() ? "English" : found->second;
}

Json source_items(const Json::array_t& items) {
  Json sources = Json::array();
  for (const Json& item : items) {
    Json& source = sources.emplace_back();
    for (const char* key : ITEM_TEXTS) source[key] = json::text_or(item, key);
  }
  return sources;
}

/// Each line goes out with its number, by which its translation comes back: a model that reorders the lines
/// must not move a text onto another line's figures.
Json numbered(Json items) {
  for (size_t i = 0; i < items.size(); ++i) items[i]["line"] = i + 1;
  return items;
}

ChatRequest request_for(Json source, std::string_view code) {
  const std::string_view language = language_name(code);
  source["items"] = numbered(std::move(source["items"]));
  source["sourceLanguage"] = "Korean (ko)";
  source["targetCode"] = code;
  source["targetLanguage"] = language;
  return {.messages = {{"user", json::compact(source)}},
          .provider = active_provider(),
          .system = fmt::format(texts::translator_system_prompt_txt, language),
          .temperature = 0.2,
          .max_tokens = 4000,
          .json_mode = true};
}

/// Models fence their JSON even when told not to.
Result<Json> parse_answer(std::string_view content) {
  content = text::trim(content);
  std::string_view bare = content;
  for (const std::string_view fence : {"```json", "```"}) {
    while (bare.starts_with(fence)) bare.remove_prefix(fence.size());
  }
  while (bare.ends_with("```")) bare.remove_suffix(3);

  Result<Json> parsed = json::parse(text::trim(bare));
  if (!parsed)
    return fail("번역 JSON 파싱 실패: {}. content={}", parsed.error(), text::first_chars(content, 200));
  return parsed;
}

/// Texts that a document prints on one line.
bool keeps_lines(std::string_view key) {
  return key != "title" && key != "name" && key != "unit";
}

/// The answer's text for `key`, which must be there when the source has one and must not be there when the
/// source has none: what a model puts into an empty text is its own invention, such as a price.
Result<std::string> pick_field(const Json& source, const Json& answer, std::string_view key,
                               std::string_view path) {
  const std::string translated(
      text::trim(text::without_controls(json::text_or(answer, key), keeps_lines(key))));
  const bool has_source = !text::is_blank(json::text_or(source, key));
  if (translated.empty() && has_source) {
    return fail("번역 누락: '{}' 필드가 원본에 있는데 번역 응답에 없습니다 (양식·내용 일관성 위반).", path);
  }
  if (!translated.empty() && !has_source) {
    return fail("번역 추가: '{}' 필드가 원본에 비어 있는데 번역 응답에 \"{}\" 이(가) 있습니다.", path,
                text::first_chars(translated, 60));
  }
  return std::string(translated);
}

/// The number that an answer's line carries, as it wrote it: 2 or "2". None for anything else.
std::optional<std::string> written_line_number(const Json& item) {
  const Json& line = json::member(item, "line");
  if (line.is_number_integer()) return json::compact(line);
  if (line.is_string()) return std::string(text::trim(line.get_ref<const std::string&>()));
  return std::nullopt;
}

/// The 0-based place of the line that the number names, when it names one of `count`.
std::optional<size_t> place_of(const std::optional<std::string>& number, size_t count) {
  size_t value = 0;
  if (!number) return std::nullopt;
  const auto [end, error] = std::from_chars(number->data(), number->data() + number->size(), value);
  if (error != std::errc() || end != number->data() + number->size() || value < 1 || value > count)
    return std::nullopt;
  return value - 1;
}

/// The answer's lines in the source's order, found by the number that each carries.
Result<Json::array_t> lines_by_number(const Json::array_t& answered, size_t count) {
  if (answered.size() != count) return fail("품목 개수 불일치 (원본 {} / 번역 {})", count, answered.size());
  Json::array_t ordered(count);
  std::vector<bool> found(count, false);
  std::vector<std::string> received;
  bool matches = true;
  for (const Json& item : answered) {
    const std::optional<std::string> number = written_line_number(item);
    received.push_back(number.value_or("?"));
    const std::optional<size_t> place = place_of(number, count);
    if (!place || found[*place]) {
      matches = false;
    } else {
      found[*place] = true;
      ordered[*place] = item;
    }
  }
  if (matches) return ordered;

  std::vector<std::string> sent;
  for (size_t number = 1; number <= count; ++number) sent.push_back(std::to_string(number));
  return fail("품목 번호 불일치 (원본 {} / 번역 {})", text::join(sent, ", "), text::join(received, ", "));
}

Result<Json> pick_texts(const Json& source, const Json& answer) {
  const Json::array_t& items = json::list(source, "items");
  const Json::array_t translated_items = TRY(lines_by_number(json::list(answer, "items"), items.size()));

  Json picked = {{"items", Json::array()}};
  for (const char* key : {"title", "reply"}) picked[key] = TRY(pick_field(source, answer, key, key));
  for (const auto& [term, key] : TERMS) {
    picked["terms"][term] = TRY(pick_field(source, answer, key, fmt::format("terms.{}", term)));
  }
  for (size_t i = 0; i < items.size(); ++i) {
    for (const char* key : ITEM_TEXTS) {
      const std::string path = fmt::format("items[{}].{}", i, key);
      picked["items"][i][key] = TRY(pick_field(items[i], translated_items[i], key, path));
    }
  }
  return picked;
}

}  // namespace

Json source_texts(const Json& quotation) {
  Json source = {{"title", json::text_or(quotation, "title")},
                 {"reply", json::text_or(quotation, "replyDraft", json::text_or(quotation, "reply"))},
                 {"items", source_items(json::list(quotation, "items"))}};
  for (const auto& [term, key] : TERMS) source[key] = json::text_or(json::member(quotation, "terms"), term);
  return source;
}

Result<Json> translate_quotation(const Json& quotation, std::string_view code) {
  if (code == "ko") return fail("ko 는 번역이 필요 없습니다.");

  const Json source = source_texts(quotation);
  const ChatResponse response = TRY(complete(request_for(source, code)));
  const Json answer = TRY(parse_answer(response.content));
  Json translation = TRY(pick_texts(source, answer));
  translation["lang"] = code;
  translation["translatedAt"] = timestamp::utc();
  translation["provider"] = response.provider;
  translation["model"] = response.model;
  return translation;
}

}  // namespace llm::translate
