// A comparison in words.
#include <cmath>

#include "base/numbers.h"
#include "base/text.h"
#include "quotation/diff.h"
#include "quotation/record.h"

namespace quotation_diff {
namespace {

std::string shown(const Json& value, std::string_view when_absent) {
  if (value.is_null()) return std::string(when_absent);
  if (value.is_string()) return value.get<std::string>();
  return value.is_number_float() ? numbers::plain(value.get<double>()) : json::compact(value);
}

std::string describe(const ModifiedLine& line) {
  std::vector<std::string> changes;
  changes.reserve(line.changes.size());
  for (const Change& change : line.changes) {
    changes.push_back(
        fmt::format("{}: {} → {}", change.field, shown(change.from, "∅"), shown(change.to, "∅")));
  }
  return fmt::format("{} ({})", json::text_or(line.curr, "name"), text::join(changes, ", "));
}

std::string total_change(const QuotationDiff& diff) {
  const std::optional<double> pct = diff.pct();
  return fmt::format("공급가액 {}{}원{}", diff.delta() > 0 ? "+" : "−",
                     numbers::grouped(std::abs(diff.delta())), pct ? fmt::format(" ({:.1f}%)", *pct) : "");
}

}  // namespace

std::string summary_line(const QuotationDiff& diff) {
  std::vector<std::string> parts;
  if (!diff.added.empty()) parts.push_back(fmt::format("{}개 추가", diff.added.size()));
  if (!diff.removed.empty()) parts.push_back(fmt::format("{}개 삭제", diff.removed.size()));
  if (!diff.modified.empty()) parts.push_back(fmt::format("{}개 변경", diff.modified.size()));
  if (!diff.terms.empty()) parts.push_back(fmt::format("조건 {}건 변경", diff.terms.size()));
  if (std::abs(diff.delta()) >= 0.5) parts.push_back(total_change(diff));
  if (diff.reply_changed) parts.emplace_back("회신 문안 변경");
  return parts.empty() ? "변경 사항 없음 (항목·조건·회신 동일)" : text::join(parts, " · ");
}

std::vector<std::string> detail_lines(const QuotationDiff& diff) {
  std::vector<std::string> lines;
  for (const Json& line : diff.added) lines.push_back("+ 추가: " + quotation::describe_line(line));
  for (const Json& line : diff.removed) lines.push_back("− 삭제: " + quotation::describe_line(line));
  for (const ModifiedLine& line : diff.modified) lines.push_back("~ 변경: " + describe(line));
  for (const Change& term : diff.terms) {
    lines.push_back(
        fmt::format(R"(조건: {} "{}" → "{}")", term.field, shown(term.from, ""), shown(term.to, "")));
  }
  if (diff.reply_changed) lines.emplace_back("회신 문안이 수정됨");
  return lines;
}

}  // namespace quotation_diff
