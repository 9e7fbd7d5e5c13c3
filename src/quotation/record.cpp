/*
 * Loads, builds and changes stored quotations. A draft becomes a record through
 * `record_from_draft`, and `revision_from_draft` lays such a record over a copy of its base.
 * `update` patches a stored quotation in a transaction, with its checks before the commit. The
 * small readers supply defaults for members that a record may lack.
 */
#include "quotation/record.h"

#include <limits>

#include "base/json.h"
#include "base/numbers.h"
#include "base/text.h"
#include "quotation/totals.h"
#include "quotation/translations.h"

namespace quotation {
namespace {

// Turns a null record into a failure, so `load` and `update` can dereference what they get.
Result<store::Record> existing(store::Record quotation) {
  if (!quotation) return fail(NO_QUOTATION);
  return quotation;
}

/// A member that is present counts, even when it is null.
Json member_or(const Json& draft, std::string_view key, const Json& fallback) {
  const Json* value = json::find(draft, key);
  return value ? *value : fallback;
}

}  // namespace

Result<store::Record> load(std::string_view id) {
  return existing(TRY(store::find_by_id(store::QUOTATIONS, id)));
}

Result<store::Record> customer_of(const Json& quotation) {
  const auto id = json::text(quotation, "customerId");
  // Null here is a success, so a caller must test the record as well as the result.
  if (!id) return nullptr;
  return store::find_by_id(store::CUSTOMERS, *id);
}

std::int64_t version_of(const Json& quotation) {
  return json::integer_or(quotation, "version", 1);
}

std::int64_t version_after(std::int64_t version) {
  // The largest version stays as it is, because adding 1 to it would be signed overflow, which is
  // undefined.
  return version < std::numeric_limits<std::int64_t>::max() ? version + 1 : version;
}

std::string_view reply_of(const Json& quotation) {
  return json::text_or(quotation, "replyDraft", json::text_or(quotation, "reply"));
}

std::string record_text(std::string_view raw) {
  const std::string_view trimmed = text::trim(raw);
  // Blank text returns early and stays empty; `describe_line` relies on that to leave out the
  // brackets and the space before the unit.
  return trimmed.empty() ? "" : text::isolated(trimmed);
}

std::string describe_line(const Json& line) {
  const std::string spec = record_text(json::text_or(line, "spec"));
  const std::string unit = record_text(json::text_or(line, "unit"));
  return fmt::format("{}{} × {}{}", record_text(json::text_or(line, "name")),
                     spec.empty() ? "" : fmt::format(" ({})", spec),
                     numbers::plain(json::number_or(line, "qty", 1)), unit.empty() ? "" : " " + unit);
}

Json record_from_draft(const Json& draft, const Origin& origin) {
  // Defaults stand in for missing keys only: a draft with `title` null keeps null, not the default
  // title.
  return {{"customerId", origin.customer_id},
          {"version", origin.version},
          {"parentQuotationId", origin.parent ? json::member(*origin.parent, "id") : Json()},
          {"title", member_or(draft, "title", origin.default_title)},
          {"requestSummary", member_or(draft, "summary", "")},
          {"requestText", origin.request_text},
          {"items", member_or(draft, "items", Json::array())},
          {"terms", member_or(draft, "terms", Json::object())},
          {"replyDraft", member_or(draft, "reply", "")},
          {"openQuestions", member_or(draft, "openQuestions", Json::array())},
          {"status", "draft"}};
}

Json revision_from_draft(const Json& base, const Json& draft, const Origin& origin) {
  Json revision = base.is_object() ? base : Json::object();
  // Erased before the merge, so a revision of a trashed or archived quotation does not start out
  // there itself.
  for (const char* key : {"id", "createdAt", "updatedAt", "deletedAt", "archivedAt", "translations"})
    revision.erase(key);
  // Each key that `record_from_draft` writes replaces the base's, so the revision's `status` is
  // "draft" whatever the base had.
  revision.update(record_from_draft(draft, origin));
  return revision;
}

void record_conversation(const Json& quotation) {
  std::ignore = store::insert(store::CONVERSATIONS, {{"customerId", json::member(quotation, "customerId")},
                                                     {"direction", "in"},
                                                     {"channel", "app"},
                                                     {"rawText", json::member(quotation, "requestText")},
                                                     {"quotationId", json::member(quotation, "id")}});
}

Result<store::Record> update(std::string_view id, const Json& patch) {
  store::Transaction quotations(store::QUOTATIONS);
  const store::Record original = TRY(existing(TRY(quotations.find(id))));
  store::Record updated = quotations.edit(id, [&](Json& quotation) {
    // The merge is shallow: a patch with `terms` replaces the whole object, and a null member is
    // stored as null rather than removing the key.
    if (patch.is_object()) quotation.update(patch);
    // Compares with the quotation as it was before the patch. A patch whose `translations` is null
    // also counts as bringing its own.
    if (!json::find(patch, "translations")) drop_stale_translations(*original, quotation);
  });
  // Edits of anything but the figures go on for a quotation stored before they were checked.
  if (json::find(patch, "items") || json::find(patch, "vatRate")) TRY(check_figures(*updated));
  // Reached only after the figures pass, so a patch with bad figures returns its error and is not
  // committed.
  TRY(quotations.commit());
  return updated;
}

}  // namespace quotation
