/*
 * Makes, stores and drops the translations of a quotation. `translate` loads the record and hands
 * back a stored entry if it may; otherwise `make_translation` asks the model and checks the
 * answer, and `keep_translation` stores it. The model call runs outside the store's transaction,
 * so the texts are compared again inside it before anything is written.
 */
#include "quotation/translations.h"

#include "base/json.h"
#include "core/log.h"
#include "llm/translate.h"
#include "quotation/note_masking.h"
#include "quotation/record.h"
#include "quotation/translation_check.h"

namespace quotation {
namespace {

bool same_texts(const Json& one, const Json& other) {
  return llm::translate::source_texts(one) == llm::translate::source_texts(other);
}

/// The mask knows Korean and English words only, so it cannot wait until the note is translated.
Json with_masked_notes(Json quotation) {
  // Without this return the `[]` below would add a null `items` to a quotation that has none.
  if (json::list(quotation, "items").empty()) return quotation;
  for (Json& line : quotation["items"]) {
    if (const auto note = json::text(line, "note")) line["note"] = exports::mask_internal_note(*note);
  }
  return quotation;
}

Json answer_with(const Json& translation, bool cached) {
  return {{"ok", true}, {"cached", cached}, {"translation", translation}};
}

}  // namespace

const Json* stored_translation(const Json& quotation, std::string_view lang) {
  return json::find(json::member(quotation, "translations"), lang);
}

Result<Json> make_translation(const Json& quotation, std::string_view lang) {
  // The model and the check get the same masked copy. Checked against the unmasked notes, a figure
  // that the mask had taken out could pass as one of the source's.
  const Json masked = with_masked_notes(quotation);
  Json translation = TRY(llm::translate::translate_quotation(masked, lang));
  TRY(check_translation(llm::translate::source_texts(masked), translation, lang));
  return translation;
}

Result<Kept> keep_translation(const Json& source, const Json& translation) {
  const std::string_view id = json::text_or(source, "id");
  store::Transaction quotations(store::QUOTATIONS);
  const store::Record current = TRY(quotations.find(id));
  if (!current) return Kept::Gone;
  // `source` has to be the record as it was loaded, not the masked copy: a note that the mask
  // changed would differ from the stored one and look like an edit.
  if (!same_texts(source, *current)) return Kept::Overtaken;

  quotations.edit(id, [&](Json& record) {
    Json& translations = record["translations"];
    // A missing or malformed member starts as an empty object; an existing one keeps its other
    // languages, and only the entry under this translation's own `lang` is replaced.
    if (!translations.is_object()) translations = Json::object();
    translations[json::text_or(translation, "lang")] = translation;
  });
  TRY(quotations.commit());
  return Kept::Stored;
}

void audit_translation(std::string_view id, std::string_view lang) {
  lib::audit_log("TRANSLATE", "quotation", fmt::format("id={}, lang={}", id, lang));
}

Result<Json> translate(std::string_view id, std::string_view lang, bool force) {
  if (lang == "ko") return fail("ko 는 번역 대상이 아닙니다.");
  const store::Record record = TRY(load(id));
  // This way out costs no model call and leaves no audit entry.
  if (const Json* stored = stored_translation(*record, lang); stored && !force)
    return answer_with(*stored, true);

  const Result<Json> translation = make_translation(*record, lang);
  if (!translation) return fail("번역 실패: {}", translation.error());
  switch (TRY(keep_translation(*record, *translation))) {
    case Kept::Stored:
      break;
    case Kept::Overtaken:
      return fail("번역하는 동안 견적이 수정되었습니다. 다시 번역해주세요.");
    case Kept::Gone:
      return fail(NO_QUOTATION);
  }
  audit_translation(id, lang);
  return answer_with(*translation, false);
}

void drop_stale_translations(const Json& original, Json& edited) {
  // All languages go together, since each was made from the same texts.
  if (!same_texts(original, edited)) edited.erase("translations");
}

}  // namespace quotation
