/*
 * Assembles the user prompts for a first draft and for a revision. The draft prompt gathers
 * optional blocks from the template, the corpus, the graph and the store, and joins those that
 * exist with blank lines. The revision prompt is built from the base quotation and the new request
 * alone. Both end with the same output schema, so a change to it reaches both kinds of answer.
 */
#include "quotation/prompts.h"

#include "base/json.h"
#include "base/text.h"
#include "company/template_index.h"
#include "knowledge/corpus_search.h"
#include "knowledge/graph_context.h"
#include "quotation/prompt_lines.h"
#include "quotation/record.h"
#include "quotation/texts.h"
#include "store/selection.h"

namespace quotation {
namespace {

constexpr std::string_view DRAFT_OUTPUT_SCHEMA = texts::draft_output_schema_txt;

// These limits bound the number of entries, not the length of each one.
constexpr size_t CATALOG_ITEMS = 40;
constexpr size_t GLOSSARY_TERMS = 30;
constexpr size_t EARLIER_QUOTATIONS = 3;
constexpr size_t CORPUS_EXCERPTS = 5;
constexpr size_t GRAPH_KEYWORDS = 6;

/// None is a block that is left out.
using Block = std::optional<std::string>;

store::Records first(size_t count, store::Records records) {
  if (records.size() > count) records.resize(count);
  return records;
}

store::Records first_untrashed(size_t count, std::string_view collection) {
  // Trashed records are dropped before the cut, so they take up none of the places.
  return first(count, store::filter_not_deleted(store::load(collection).records()));
}

std::string customer_block(const Json& customer) {
  std::string block = fmt::format("[고객사] {}", json::text_or(customer, "name", "(미지정)"));
  const std::string_view notes = json::text_or(customer, "notes");
  if (!notes.empty()) block += fmt::format("\n[고객사 메모] {}", notes);
  return block;
}

Block template_block() {
  const auto entry = company_templates::default_template();
  // The style guide is what makes the block worth having: a template with notes but a blank guide
  // is left out whole.
  if (!entry || text::is_blank(entry->styleGuide)) return std::nullopt;
  std::string block =
      fmt::format("[사내 견적서 양식: {} — 반드시 이 스타일/어휘/정렬을 따르세요]\n▶ 작성 가이드라인:\n{}",
                  entry->name, entry->styleGuide);
  if (!text::is_blank(entry->notes)) block += "\n▶ 추가 메모:\n" + entry->notes;
  return block;
}

/// The page promises that the AI no longer refers to a quotation in the trash.
Block history_block(std::optional<std::string_view> customer_id) {
  // No customer means no block at all, while a customer without earlier quotations gets the
  // heading and a line that says so.
  if (!customer_id) return std::nullopt;
  store::Records earlier =
      store::filter_live_by_customer_id(store::load(store::QUOTATIONS).records(), *customer_id);
  // Sorting must come before the cut: of versions 1 to 5, the prompt then shows 5, 4 and 3.
  store::sort_by_version_desc(earlier);
  const std::vector<std::string> blocks = history_lines(first(EARLIER_QUOTATIONS, std::move(earlier)));
  return "[이전 견적 이력]\n" + (blocks.empty() ? "(이전 견적 없음)" : text::join(blocks, "\n\n"));
}

}  // namespace

const std::string_view DRAFT_SYSTEM_PROMPT = texts::draft_system_prompt_txt;

std::string build_draft_prompt(const store::Record& customer, std::string_view request_text) {
  const auto customer_id = customer ? json::text(*customer, "id") : std::nullopt;
  // The order here is the order in the prompt. The catalog and glossary headings stay even when
  // their lists are empty.
  const Block blocks[] = {
      template_block(),
      fmt::format("[고객 요청 원문]\n{}", request_text),
      corpus::format_search_context(request_text, CORPUS_EXCERPTS),
      graph::scoped_prompt_context(request_text, customer_id, GRAPH_KEYWORDS),
      "[품목 카탈로그(상위)]\n" +
          text::join(catalog_lines(first_untrashed(CATALOG_ITEMS, store::ITEMS)), "\n"),
      "[사내 용어/기준]\n" + text::join(glossary_lines(first_untrashed(GLOSSARY_TERMS, store::TERMS)), "\n"),
      history_block(customer_id),
      fmt::format("[출력 형식 — 반드시 이 JSON 스키마만, 다른 텍스트 없이]\n{}", DRAFT_OUTPUT_SCHEMA),
  };

  std::string prompt = customer_block(store::value_of(customer));
  for (const Block& block : blocks) {
    if (block) prompt.append("\n\n").append(*block);
  }
  return prompt;
}

std::string build_revision_prompt(const Json& base, std::string_view revision_text) {
  // The model sees just these two members of the base, besides its version and confirmed answers.
  const Json earlier = {{"items", json::member(base, "items")}, {"terms", json::member(base, "terms")}};
  // The request and the schema go in as arguments, so braces inside them are not read as
  // placeholders.
  return fmt::format(
      "이전 견적 버전 v{}:\n{}{}\n\n고객의 수정 요청 원문:\n{}\n\n위 요청을 반영해 새 버전 견적을 JSON 으로 "
      "생성하세요.\n{}",
      version_of(base), json::pretty(earlier), confirmed_answers(base), revision_text, DRAFT_OUTPUT_SCHEMA);
}

}  // namespace quotation
