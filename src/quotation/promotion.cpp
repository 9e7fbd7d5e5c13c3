/*
 * Stores an answer in one of three places. `promote` picks the catalog, the glossary or a memo in
 * the corpus from the question's `promoteAs`, its `field` and what the line holds. The catalog and
 * glossary paths look for an existing entry and write through one transaction. Their success text
 * is built after the commit, so a failed commit returns its error and no false report of where the
 * answer went.
 */
#include "quotation/promotion.h"

#include <algorithm>

#include "base/json.h"
#include "base/text.h"
#include "knowledge/corpus.h"
#include "store/item_codes.h"
#include "store/selection.h"

namespace quotation {
namespace {

// Caps the memo title and the term shown in the success text; the glossary entry itself keeps the
// whole term.
constexpr size_t TITLE_CHARS = 40;

std::string_view wording_of(const Knowledge& knowledge) {
  return text::trim(json::text_or(knowledge.question, "question"));
}

/// The catalog's key for a field of a line; a quantity has none.
std::optional<std::string_view> catalog_key(std::string_view field) {
  if (field == "unitPrice") return "defaultUnitPrice";
  if (field == "costPrice") return "defaultCostPrice";
  if (field == "spec") return "spec";
  return std::nullopt;
}

/// Drafts never see an item in the trash, so an answer kept there would be lost.
store::Record catalog_item_of(const Json& line, const store::Records& catalog) {
  const store::Records items = store::filter_not_deleted(catalog);
  const auto linked = std::ranges::find_if(items, [&](const store::Record& item) {
    return store::id_equals(*item, json::text_or(line, "itemId"));
  });
  if (linked != items.end()) return *linked;

  // Without a live linked item the name decides: first a namesake with the line's spec, then the
  // first namesake. Null tells `keep_in_catalog` to insert a new item.
  const store::Records namesakes = store::filter_by_name(items, json::text_or(line, "name"));
  const auto same_spec =
      std::ranges::find(namesakes, json::text_or(line, "spec"),
                        [](const store::Record& item) { return json::text_or(*item, "spec"); });
  if (same_spec != namesakes.end()) return *same_spec;
  return namesakes.empty() ? nullptr : namesakes.front();
}

Result<std::string> keep_in_catalog(const Json& line, const Json& defaults) {
  store::Transaction catalog(store::ITEMS);
  store::Record item = catalog_item_of(line, catalog.records());
  // A null from the search or from this update leads to the insert below.
  if (item) item = catalog.update(json::text_or(*item, "id"), defaults);
  if (!item) {
    Json fresh = {{"code", commands::next_item_code(catalog)},
                  {"name", json::text_or(line, "name")},
                  {"spec", json::text_or(line, "spec")},
                  {"defaultUnit", json::text_or(line, "unit", "건")},
                  {"defaultCostCategory", json::text_or(line, "costCategory", "material")}};
    // Adds the answered value to the copied fields: a `unitPrice` of 8000 becomes
    // `defaultUnitPrice` 8000.
    fresh.update(defaults);
    item = catalog.insert(std::move(fresh));
  }
  TRY(catalog.commit());
  return fmt::format("📦 품목 사전: {}", json::text_or(*item, "name"));
}

Result<std::string> keep_in_glossary(std::string_view term, std::string_view definition) {
  store::Transaction glossary(store::TERMS);
  // Terms match by their exact text, so a question worded differently gets an entry of its own.
  // Among several matches the first is updated.
  const store::Records known =
      store::filter(store::filter_not_deleted(glossary.records()),
                    [&](const Json& entry) { return json::text(entry, "term") == term; });
  const Json entry = {{"term", term}, {"definition", definition}};
  if (known.empty() || !glossary.update(json::text_or(*known.front(), "id"), entry)) glossary.insert(entry);
  TRY(glossary.commit());
  return fmt::format("📝 용어 사전: {}", text::first_chars(term, TITLE_CHARS));
}

}  // namespace

Result<std::string> promote(const Knowledge& knowledge) {
  const std::string_view target = json::text_or(knowledge.question, "promoteAs");
  const std::string_view field = json::text_or(knowledge.question, "field");
  const auto key = catalog_key(field);
  // The value comes from the line, not from the text in `answer`, so it keeps the line's JSON
  // type. A field without a catalog key, such as a quantity, falls through to the memo, as does a
  // line with a blank name.
  if (target == "itemPrice" && key && !text::is_blank(json::text_or(knowledge.line, "name"))) {
    return keep_in_catalog(knowledge.line, {{*key, json::member(knowledge.line, field)}});
  }
  if (target == "term" && !wording_of(knowledge).empty()) {
    return keep_in_glossary(wording_of(knowledge), knowledge.answer);
  }
  return keep_as_memo(knowledge);
}

Result<std::string> keep_as_memo(const Knowledge& knowledge) {
  // Questions that share their first 40 characters get the same title; the two ids in the label
  // keep their memos apart.
  const std::string title(text::first_chars(wording_of(knowledge), TITLE_CHARS));
  // An import replaces whatever has the same label, and the label's first character decides who may see it.
  const std::string label =
      fmt::format("📝 메모: {} ({}/{})", title, json::text_or(knowledge.quotation, "id"),
                  json::text_or(knowledge.question, "id"));

  std::string memo = fmt::format("질문: {}\n답변: {}", wording_of(knowledge), knowledge.answer);
  if (const auto name = json::text(knowledge.line, "name")) memo += fmt::format("\n품목: {}", *name);
  memo += fmt::format("\n견적: {}", json::text_or(knowledge.quotation, "title"));

  TRY(corpus::import_text(label, title, memo, ""));
  return "📚 메모: " + title;
}

}  // namespace quotation
