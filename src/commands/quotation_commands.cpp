// The quotation engine: drafting, saving, editing, revising, comparing, translating and mailing.
#include "commands/areas.h"
#include "core/log.h"
#include "quotation/answers.h"
#include "quotation/comparison.h"
#include "quotation/draft.h"
#include "quotation/mail.h"
#include "quotation/price_text.h"
#include "quotation/record.h"
#include "quotation/rows.h"
#include "quotation/save.h"
#include "quotation/totals.h"
#include "quotation/translations.h"
#include "store/selection.h"

namespace commands {
namespace {

// Keeps every entry written from here under the one area "quotation".
void audit(std::string_view action, std::string_view detail) {
  lib::audit_log(action, "quotation", detail);
}

// For the two commands that make a version, saving and revising. The version number tells apart
// entries that share a title.
void audit_new_version(std::string_view action, const Json& record) {
  audit(action, fmt::format("title={}, v={}", json::text_or(record, "title"), quotation::version_of(record)));
}

Result<store::Records> quotation_list(const std::optional<std::string>& customer_id) {
  const store::Snapshot all = TRY(store::load_listed(store::QUOTATIONS));
  // Without a customer id the active quotations of all customers are listed. Either way the result
  // is sorted afterwards, newest first.
  store::Records listed = customer_id ? store::filter_active_by_customer_id(all.records(), *customer_id)
                                      : store::filter(all.records(), store::is_active);
  store::sort_by_created_at_desc(listed);
  return listed;
}

Result<WrittenJson> quotation_rows(const std::string& list) {
  return WrittenJson{TRY(quotation::list_rows(list))};
}

Result<Json> quotation_newest_per_customer(std::uint64_t count) {
  return quotation::newest_per_customer(count);
}

// The options are parsed first, so malformed ones fail before any drafting starts. A draft leaves
// no audit entry here; quotation_save() writes one when it is kept.
Result<quotation::DraftResult> quotation_draft(const Json& opts) {
  return quotation::draft(TRY(quotation::parse_draft_opts(opts)));
}

// Parses, saves, then audits, and each step runs only if the one before it succeeded. The title
// and version for the audit are read from the `quotation` member of the saved answer and not from
// the options, so the entry describes what was stored.
Result<Json> quotation_save(const Json& opts) {
  const quotation::SaveOpts parsed = TRY(parse_save_opts(opts));
  Json saved = TRY(quotation::save_from_draft(parsed));
  audit_new_version("CREATE", json::member(saved, "quotation"));
  return saved;
}

Result<store::Record> quotation_update(const std::string& id, const Json& patch) {
  store::Record updated = TRY(quotation::update(id, patch));
  audit("UPDATE", "id=" + id);
  return updated;
}

Result<Json> quotation_answer_question(const std::string& id, const std::string& question_id,
                                       const std::string& answer) {
  const quotation::Answered answered = TRY(quotation::answer_question(id, question_id, answer));
  // Records which field was answered and where the answer went, but leaves out the text of the
  // answer.
  audit("ANSWER", fmt::format("id={}, field={}, saved_to={}", id, answered.field, answered.saved_to));
  return Json{{"applied", answered.applied},
              {"ok", true},
              {"savedTo", answered.saved_to},
              {"quotation", *answered.quotation}};
}

// The audit entry carries the title and version of the new revision, not those of the quotation it
// was made from.
Result<Json> quotation_revise(const Json& opts) {
  const quotation::ReviseOpts parsed = TRY(parse_revise_opts(opts));
  const store::Record revision = TRY(quotation::revise(parsed));
  audit_new_version("REVISE", *revision);
  return Json{{"quotation", *revision}};
}

Result<Json> quotation_translate(const std::string& id, const std::string& lang, std::optional<bool> force) {
  // A missing `force` counts as false.
  return quotation::translate(id, lang, force.value_or(false));
}

// Loads, checks, composes, and only then opens the user's mail program through a link. Nothing is
// sent from here.
Result<Json> quotation_compose_mail(platform::Desktop& desktop, const std::string& id) {
  const store::Record record = TRY(quotation::load(id));
  // Comes before composing, so a quotation whose figures fail the check never reaches a mail.
  TRY(quotation::check_figures(*record));
  const quotation::Mail mail = TRY(quotation::compose_mail(*record));
  const std::string link = quotation::mail_link(mail);
  // A link that cannot be opened is no failed call: `ok` turns false, and the answer still carries
  // the link, recipient and subject for the page to use. The audit entry is written in both cases.
  const bool opened = desktop.open_url(link).has_value();
  audit("MAIL_COMPOSE", fmt::format("id={}, title={}, to={}", id, json::text_or(*record, "title"),
                                    mail.to.empty() ? "(없음)" : mail.to));
  return Json{{"ok", opened}, {"mailto", link}, {"to", mail.to}, {"subject", mail.subject}};
}

/// What the page reads of a price or quantity text that it was given, so that it reads no figure its own way.
Result<Json> quotation_read_figure(const std::string& text, const std::string& kind) {
  // Must come first, since the choice below takes whatever is not "price" for a quantity.
  if (kind != "price" && kind != "quantity") return fail("알 수 없는 숫자 종류: {}", kind);
  const quotation::ReadFigure figure = quotation::read_figure(
      text, kind == "price" ? quotation::FigureKind::Price : quotation::FigureKind::Quantity);
  // `value` is null where no figure could be read, which keeps that case apart from a figure of 0.
  return Json{{"value", json::or_null(figure.value)}, {"doubt", figure.doubt}};
}

}  // namespace

Table quotation_commands() {
  using enum Mode;
  // Keys stand in the order of the body's parameters, whatever the parameters are called:
  // "targetLang" fills `lang` in quotation_translate(). For both diffs the current version comes
  // before the previous one. Rows that need no audit entry or reshaping can name the engine's
  // function directly.
  return {
      row("quotation_list", Sync, {"customerId"}, quotation_list),
      // They read every quotation, which at a start may still be under way: the window need not wait.
      row("quotation_rows", Async, {"list"}, quotation_rows),
      row("quotation_newest_per_customer", Async, {"count"}, quotation_newest_per_customer),
      row("quotation_draft", Async, {"opts"}, quotation_draft),
      row("quotation_save", Sync, {"opts"}, quotation_save),
      row("quotation_update", Sync, {"id", "patch"}, quotation_update),
      row("quotation_answer_question", Sync, {"quotationId", "questionId", "answer"},
          quotation_answer_question),
      row("quotation_read_figure", Sync, {"text", "kind"}, quotation_read_figure),
      row("quotation_revise", Async, {"opts"}, quotation_revise),
      row("quotation_diff", Sync, {"currId", "prevId"}, quotation::compare_versions),
      row("quotation_diff_summary", Async, {"currId", "prevId"}, quotation::summarize_changes),
      row("quotation_translate", Async, {"id", "targetLang", "force"}, quotation_translate),
      row("quotation_compose_mail", Sync, {"id"}, quotation_compose_mail),
  };
}

}  // namespace commands
