/*
 * Collects the texts that a graph build reads, each with an id, a folder and a title. Customers,
 * items and terms take one path: a description of the collection goes to a shared loop, which
 * calls back the function that words one record. Quotations have a loop of their own, because they
 * may lack a title and need the customers to name their buyer. The gathering function puts the
 * corpus first and then appends the record kinds that were asked for. Nothing is kept between
 * calls, so each call reads the store again.
 */
#include "knowledge/graph_sources.h"

#include <algorithm>
#include <set>

#include "base/json.h"
#include "base/numbers.h"
#include "base/text.h"
#include "store/selection.h"

namespace graph {
namespace {

store::Records live_records(std::string_view collection) {
  return store::filter_not_deleted(store::load(collection).records());
}

// A record with the id "a1" and the prefix "synth-item-" gives "synth-item-a1", which stays the
// same when the record's text changes.
std::string chunk_id(std::string_view prefix, const Json& record) {
  return fmt::format("{}{}", prefix, json::text_or(record, "id"));
}

/// The member's text between `before` and `after`, or nothing at all when it is empty.
std::string framed(std::string_view before, const Json& record, std::string_view key,
                   std::string_view after) {
  // An empty value takes its frame with it, so a customer without notes has no "메모: " line at all.
  const std::string_view value = json::text_or(record, key);
  return value.empty() ? "" : fmt::format("{}{}{}", before, value, after);
}

/// A collection whose records are known by a name.
struct NamedSource {
  std::string_view collection;
  std::string_view name_key;
  std::string_view id_prefix;
  const char* folder;
  // Gets the trimmed name, so that the text and the chunk's title agree.
  std::string (*text_of)(std::string_view name, const Json& record);
};

// The name is trimmed before the test, so a record whose name is only white space gives no chunk
// either.
SourceChunks chunks_of(const NamedSource& source) {
  SourceChunks chunks;
  for (const store::Record& record : live_records(source.collection)) {
    const std::string name(text::trim(json::text_or(*record, source.name_key)));
    if (!name.empty())
      chunks.push_back(
          {chunk_id(source.id_prefix, *record), source.folder, name, source.text_of(name, *record)});
  }
  return chunks;
}

std::string item_text(std::string_view name, const Json& item) {
  // The fallback is for an absent key only. A member that is there is written as JSON, so null
  // reads "null" and a price stored as text keeps its quotes.
  const auto written = [&](std::string_view key, const std::string& fallback) {
    const Json* value = json::find(item, key);
    return value ? json::compact(*value) : fallback;
  };
  // The older-looking chain runs from the inside out: with only `defaultPrice` 5000, both the
  // supply price and the cost price read 5000, and with no price at all both read "-".
  const std::string price = written("defaultUnitPrice", written("defaultPrice", "-"));
  return fmt::format("[품목] {}{}\n단위: {}\n공급가: {}\n원가: {} (참고)\n분류: {}\n", name,
                     framed(" / ", item, "spec", ""), json::text_or(item, "defaultUnit", "건"), price,
                     written("defaultCostPrice", price),
                     json::text_or(item, "defaultCostCategory", "material"));
}

std::string term_text(std::string_view term, const Json& record) {
  return fmt::format("[용어] {}\n뜻: {}\n", term, json::text_or(record, "definition"));
}

// The e-mail hangs on the contact's name as the end of its frame: without a name neither is
// written, and a name without an e-mail ends in " ()".
std::string customer_text(std::string_view name, const Json& customer) {
  const std::string email = fmt::format(" ({})\n", json::text_or(customer, "contactEmail"));
  return fmt::format("[고객사] {}\n", name) + framed("메모: ", customer, "notes", "\n") +
         framed("담당자: ", customer, "contactName", email) + framed("전화: ", customer, "phone", "\n") +
         framed("주소: ", customer, "address", "\n");
}

// Tests whether there is a price, not its value, so a price of 0 is still written as an amount and
// only a missing one gives "-".
std::string whole_won(std::optional<double> price) {
  return price ? fmt::format("{}원", numbers::truncated(*price)) : "-";
}

// Without an array the whole section is left out, while an empty array still gives the heading and
// a blank line.
std::string item_lines(const Json& quotation) {
  const Json& items = json::member(quotation, "items");
  if (!items.is_array()) return "";
  std::string lines = "품목:\n";
  for (const Json& item : items) {
    // Without a spec two blanks remain before the dot. They are part of the hashed text, so
    // tidying them would change the hash of each such quotation.
    lines +=
        fmt::format("- {} {} · {}{} · {}{}\n", json::text_or(item, "name"), framed("(", item, "spec", ")"),
                    numbers::plain(json::number_or(item, "qty", 1)), json::text_or(item, "unit"),
                    whole_won(json::number(item, "unitPrice")), framed(" · ", item, "note", ""));
  }
  return lines + "\n";
}

std::string quotation_body(const Json& quotation, const store::Snapshot& customers) {
  constexpr std::string_view NO_CUSTOMER = "(미지정)";
  const std::string_view customer_id = json::text_or(quotation, "customerId");
  // A missing id and an unknown one both end as null here, and read "(미지정)" below, as does a
  // customer without a name.
  const store::Record customer =
      customer_id.empty() ? nullptr : customers.find(customer_id).value_or(nullptr);
  const Json& terms = json::member(quotation, "terms");
  // The draft is chosen when it is there as text, even if empty; an empty draft then gives no
  // reply section, and `reply` is not consulted.
  const std::string_view reply_key = json::text(quotation, "replyDraft") ? "replyDraft" : "reply";

  // The first ten characters of an ISO 8601 time stamp are its year, month and day.
  return fmt::format("고객사: {}\n작성일: {}\n\n",
                     customer ? json::text_or(*customer, "name", NO_CUSTOMER) : NO_CUSTOMER,
                     text::first_chars(json::text_or(quotation, "createdAt"), 10)) +
         item_lines(quotation) + framed("납기: ", terms, "deliveryDate", "\n") +
         framed("결제조건: ", terms, "paymentTerms", "\n") + framed("유효기간: ", terms, "validUntil", "\n") +
         framed("\n회신:\n", quotation, reply_key, "\n");
}

using FolderSet = std::set<std::string_view>;

// A chunk without a folder matches no choice of folders, so it is read only when the whole corpus
// is.
store::Records filter_chunks_in_folders(const store::Records& chunks, const FolderSet& folders) {
  return store::filter(chunks, [&](const Json& chunk) {
    const auto folder = json::text(chunk, "folderPath");
    return folder && folders.contains(*folder);
  });
}

// Copies the texts, so the chunk does not depend on the record. A missing folder or title stays
// none and does not become an empty string.
SourceChunk corpus_source(const Json& chunk) {
  return {.id = std::string(json::text_or(chunk, "id")),
          .folder_path = std::optional<std::string>(json::text(chunk, "folderPath")),
          .title = std::optional<std::string>(json::text(chunk, "title")),
          .text = std::string(json::text_or(chunk, "text"))};
}

}  // namespace

SourceChunks customer_sources() {
  return chunks_of({store::CUSTOMERS, "name", CUSTOMER_CHUNK, CUSTOMERS_FOLDER, customer_text});
}

SourceChunks item_sources() {
  return chunks_of({store::ITEMS, "name", ITEM_CHUNK, ITEMS_FOLDER, item_text});
}

SourceChunks term_sources() {
  return chunks_of({store::TERMS, "term", TERM_CHUNK, TERMS_FOLDER, term_text});
}

SourceChunks quotation_sources() {
  // Loaded once for all quotations, so that they are worded against the same state of the
  // customers.
  const store::Snapshot customers = store::load(store::CUSTOMERS);
  SourceChunks chunks;
  for (const store::Record& quotation : live_records(store::QUOTATIONS)) {
    const std::string_view title = json::text_or(*quotation, "title", "(제목 없음)");
    // The version goes into the title and the text but not into the id; a quotation without one
    // counts as version 1.
    const std::int64_t version = json::integer_or(*quotation, "version", 1);
    chunks.push_back(
        {chunk_id(QUOTATION_CHUNK, *quotation), QUOTATIONS_FOLDER, fmt::format("{} v{}", title, version),
         fmt::format("[견적] {} (v{})\n{}", title, version, quotation_body(*quotation, customers))});
  }
  return chunks;
}

SourceChunks gather_sources(const std::vector<std::string>& folder_paths) {
  // The set holds views into `folder_paths`, which outlives it.
  const FolderSet folders(folder_paths.begin(), folder_paths.end());
  store::Records corpus = store::load(store::CORPUS_CHUNKS).records();
  if (!folders.empty()) corpus = filter_chunks_in_folders(corpus, folders);

  SourceChunks chunks;
  for (const store::Record& chunk : corpus) chunks.push_back(corpus_source(*chunk));
  // Calls the reader only for a wanted folder, so collections that were not chosen are not loaded.
  // With {"__items__"} only the items are read here.
  const auto append = [&](const char* folder, SourceChunks (*read)()) {
    if (folders.empty() || folders.contains(folder)) std::ranges::move(read(), std::back_inserter(chunks));
  };
  append(CUSTOMERS_FOLDER, customer_sources);
  append(QUOTATIONS_FOLDER, quotation_sources);
  append(ITEMS_FOLDER, item_sources);
  append(TERMS_FOLDER, term_sources);
  return chunks;
}

}  // namespace graph
