// A comparison in words.
#include <cmath>

#include "base/numbers.h"
#include "base/text.h"
#include "quotation/diff.h"
#include "quotation/record.h"
#include "quotation/totals.h"

namespace quotation_diff {
namespace {

// Only null takes the placeholder; an empty string goes through `record_text` like other texts.
// Integers, booleans and nested values are written as compact JSON.
std::string shown(const Json& value, std::string_view when_absent) {
  if (value.is_null()) return std::string(when_absent);
  if (value.is_string()) return quotation::record_text(value.get_ref<const std::string&>());
  return value.is_number_float() ? numbers::plain(value.get<double>()) : json::compact(value);
}

// Fields appear under their JSON keys, so a quantity that goes from 1 to 2 reads "qty: 1 → 2". A
// side without a value shows as ∅.
std::string describe(const ModifiedLine& line) {
  std::vector<std::string> changes;
  changes.reserve(line.changes.size());
  for (const Change& change : line.changes) {
    changes.push_back(
        fmt::format("{}: {} → {}", change.field, shown(change.from, "∅"), shown(change.to, "∅")));
  }
  return fmt::format("{} ({})", quotation::record_text(json::text_or(line.curr, "name")),
                     text::join(changes, ", "));
}

/// "+10,000원" or "−10,000원".
std::string signed_won(std::int64_t delta) {
  // Expects a change other than 0, which would get the minus sign; both callers rule it out first.
  // The sign is written here and the digits come from the absolute value.
  return fmt::format("{}{}원", delta > 0 ? "+" : "−", numbers::grouped_integer(delta < 0 ? -delta : delta));
}

std::string total_change(const QuotationDiff& diff) {
  const std::optional<double> pct = diff.pct();
  // From 100,000 to 90,000 this gives "공급가액 −10,000원 (-10.0%)", where the percentage brings its
  // own sign. A previous total of 0 has no percentage, and the brackets are left out.
  return fmt::format("공급가액 {}{}", signed_won(diff.delta()), pct ? fmt::format(" ({:.1f}%)", *pct) : "");
}

std::string vat_rate_change(const QuotationDiff& diff) {
  return fmt::format("부가세율 {} → {}", quotation::rate_text(diff.prev_vat_rate),
                     quotation::rate_text(diff.curr_vat_rate));
}

/// Named only when it tells more than the supply's change does: at another rate.
std::optional<std::string> with_vat_change(const QuotationDiff& diff) {
  // The test for equal totals also keeps a zero from reaching `signed_won`.
  if (!diff.vat_rate_changed() || diff.curr_with_vat == diff.prev_with_vat) return std::nullopt;
  return fmt::format("합계(부가세 포함) {} → {}원 ({})", numbers::grouped_integer(diff.prev_with_vat),
                     numbers::grouped_integer(diff.curr_with_vat),
                     signed_won(diff.curr_with_vat - diff.prev_with_vat));
}

}  // namespace

// The parts keep a fixed order. Changes whose amounts cancel out are still counted, but the supply
// amount is then not mentioned.
std::string summary_line(const QuotationDiff& diff) {
  std::vector<std::string> parts;
  if (!diff.added.empty()) parts.push_back(fmt::format("{}개 추가", diff.added.size()));
  if (!diff.removed.empty()) parts.push_back(fmt::format("{}개 삭제", diff.removed.size()));
  if (!diff.modified.empty()) parts.push_back(fmt::format("{}개 변경", diff.modified.size()));
  if (!diff.terms.empty()) parts.push_back(fmt::format("조건 {}건 변경", diff.terms.size()));
  if (diff.delta() != 0) parts.push_back(total_change(diff));
  if (diff.vat_rate_changed()) parts.push_back(vat_rate_change(diff));
  if (const auto change = with_vat_change(diff)) parts.push_back(*change);
  if (diff.reply_changed) parts.emplace_back("회신 문안 변경");
  return parts.empty() ? "변경 사항 없음 (항목·조건·회신 동일)" : text::join(parts, " · ");
}

// `summarize_changes` takes an empty list to mean that nothing changed and skips the model, so a
// new kind of change needs a line here as well as in `summary_line`. A changed supply total has no
// line of its own.
std::vector<std::string> detail_lines(const QuotationDiff& diff) {
  std::vector<std::string> lines;
  for (const Json& line : diff.added) lines.push_back("+ 추가: " + quotation::describe_line(line));
  for (const Json& line : diff.removed) lines.push_back("− 삭제: " + quotation::describe_line(line));
  for (const ModifiedLine& line : diff.modified) lines.push_back("~ 변경: " + describe(line));
  for (const Change& term : diff.terms) {
    // An absent term shows as an empty pair of quotes: a delivery date set for the first time
    // starts with `"" →`.
    lines.push_back(
        fmt::format(R"(조건: {} "{}" → "{}")", term.field, shown(term.from, ""), shown(term.to, "")));
  }
  if (diff.vat_rate_changed()) lines.push_back(vat_rate_change(diff));
  if (const auto change = with_vat_change(diff)) lines.push_back(*change);
  if (diff.reply_changed) lines.emplace_back("회신 문안이 수정됨");
  return lines;
}

}  // namespace quotation_diff
