// What changed between two versions of a quotation.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/json.h"

namespace quotation_diff {

struct Change {
  std::string field;
  /// Null for an absent value.
  Json from;
  Json to;
};

struct ModifiedLine {
  Json prev;
  Json curr;
  std::vector<Change> changes;
};

struct QuotationDiff {
  /// The `id`, `version`, `title` and `createdAt` of each version.
  Json prev;
  Json curr;
  std::vector<Json> added;
  std::vector<Json> removed;
  std::vector<ModifiedLine> modified;
  std::vector<Json> unchanged;
  std::vector<Change> terms;
  bool reply_changed = false;
  /// Before VAT, in whole won.
  std::int64_t prev_total = 0;
  std::int64_t curr_total = 0;

  /// The VAT rates and the totals with VAT, which a revision may change with the supply left as it was.
  double prev_vat_rate = 0;
  double curr_vat_rate = 0;
  std::int64_t prev_with_vat = 0;
  std::int64_t curr_with_vat = 0;

  std::int64_t delta() const { return curr_total - prev_total; }
  bool vat_rate_changed() const { return prev_vat_rate != curr_vat_rate; }
  /// The change in per cent; none when the previous total is 0.
  std::optional<double> pct() const;
};

/// Lines are paired by name, those with an equal spec first, and each line has at most one partner.
QuotationDiff diff_quotations(const Json& prev, const Json& curr);

/// {prev, curr, items, terms, replyChanged, totals, stats}, as the page reads it.
void to_json(Json& out, const QuotationDiff& diff);

/// "1개 추가 · 공급가액 +10,000원 (10.0%)"
std::string summary_line(const QuotationDiff& diff);

/// One text for each added, removed or modified line, each changed term and a changed reply.
std::vector<std::string> detail_lines(const QuotationDiff& diff);

}  // namespace quotation_diff
