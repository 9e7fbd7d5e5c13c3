/*
 * Turns catalog items, glossary terms and past quotations into the text lines that `prompts.cpp`
 * joins into a prompt. The list functions hand one writer per record type to `write_each`. Missing
 * values are written as fallbacks such as "-", so a line keeps its shape. `confirmed_answers` is
 * used inside each history block and also directly by the revision prompt.
 */
#include "quotation/prompt_lines.h"

#include "base/json.h"
#include "base/numbers.h"
#include "base/text.h"
#include "base/timestamp.h"
#include "quotation/record.h"

namespace quotation {
namespace {

/// The member as JSON, null included, so that the model can tell an open price from a missing one.
std::string json_text_or(const Json& record, std::string_view key, const std::string& fallback) {
  // With the fallback "-", a `unitPrice` of null gives "null" and a missing one gives "-".
  const Json* value = json::find(record, key);
  return value ? json::compact(*value) : fallback;
}

std::string catalog_line(const Json& item) {
  const std::string_view code = json::text_or(item, "code");
  const std::string_view spec = json::text_or(item, "spec");
  // An item that has only `defaultPrice` 5000 shows 5000 as its price and, through the fallback
  // below, as its cost too. A `defaultUnitPrice` of null counts as present, so `defaultPrice` is
  // not looked at.
  const std::string price = json_text_or(item, "defaultUnitPrice", json_text_or(item, "defaultPrice", "-"));
  return fmt::format("- {}{}{} ({}, 공급가 {}, 원가 {}, {}, itemId={})",
                     code.empty() ? "" : fmt::format("[{}] ", code), json::text_or(item, "name"),
                     spec.empty() ? "" : fmt::format(" / {}", spec), json::text_or(item, "defaultUnit", "건"),
                     price, json_text_or(item, "defaultCostPrice", price),
                     json::text_or(item, "defaultCostCategory", "material"), json::text_or(item, "id"));
}

std::string glossary_line(const Json& term) {
  return fmt::format("- {}: {}", json::text_or(term, "term"), json::text_or(term, "definition"));
}

std::string history_block(const Json& quotation) {
  std::vector<std::string> lines;
  for (const Json& line : json::list(quotation, "items")) {
    lines.push_back(fmt::format("  · {} x{} {} @{}", json::text_or(line, "name"),
                                numbers::plain(json::number_or(line, "qty", 1)), json::text_or(line, "unit"),
                                json_text_or(line, "unitPrice", "-")));
  }
  // No separator stands before the answers, because that block brings its own line break.
  return fmt::format("v{} ({}): {}\n{}{}", version_of(quotation),
                     timestamp::local_day(json::text_or(quotation, "createdAt")),
                     json::text_or(quotation, "title"), text::join(lines, "\n"),
                     confirmed_answers(quotation));
}

// Dereferences each record without a test, so the list must hold no null record.
std::vector<std::string> write_each(const store::Records& records, std::string (*write)(const Json&)) {
  std::vector<std::string> written;
  written.reserve(records.size());
  for (const store::Record& record : records) written.push_back(write(*record));
  return written;
}

}  // namespace

std::vector<std::string> catalog_lines(const store::Records& items) {
  return write_each(items, catalog_line);
}

std::vector<std::string> glossary_lines(const store::Records& terms) {
  return write_each(terms, glossary_line);
}

std::vector<std::string> history_lines(const store::Records& quotations) {
  return write_each(quotations, history_block);
}

std::string confirmed_answers(const Json& quotation) {
  std::string lines;
  for (const Json& entry : json::list(quotation, "openQuestions")) {
    const auto question = json::text(entry, "question");
    const auto answer = json::text(entry, "answer");
    // The flag alone is not enough: an entry marked `answered` but lacking a question or answer
    // text is skipped.
    if (json::is_true(entry, "answered") && question && answer) {
      lines += fmt::format("\n  ❓ {} → 💡 {}", *question, *answer);
    }
  }
  // The heading forbids repeating a question, so it is written only when at least one pair follows
  // it.
  return lines.empty() ? "" : "\n  [확인된 정보 — 같은 질문 반복 금지]" + lines;
}

}  // namespace quotation
