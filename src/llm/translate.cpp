#include "llm/translate.h"

#include <algorithm>
#include <array>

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

ChatRequest request_for(Json source, std::string_view code) {
  const std::string_view language = language_name(code);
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

/// The answer's text for `key`, which must be there when the source has one.
Result<std::string> pick_field(const Json& source, const Json& answer, std::string_view key,
                               std::string_view path) {
  const std::string_view translated = text::trim(json::text_or(answer, key));
  if (translated.empty() && !text::is_blank(json::text_or(source, key))) {
    return fail("번역 누락: '{}' 필드가 원본에 있는데 번역 응답에 없습니다 (양식·내용 일관성 위반).", path);
  }
  return std::string(translated);
}

Result<Json> pick_texts(const Json& source, const Json& answer) {
  const Json::array_t& items = json::list(source, "items");
  const Json::array_t& translated_items = json::list(answer, "items");
  if (items.size() != translated_items.size()) {
    return fail("품목 개수 불일치 (원본 {} / 번역 {})", items.size(), translated_items.size());
  }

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
