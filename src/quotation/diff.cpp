/*
 * Compares two quotations given as JSON and turns the result into the JSON of the answer.
 * `diff_quotations` fills in the headings, terms, reply and totals, then `compare_lines` lets
 * `Pairing` match the lines and sorts them into added, modified, unchanged and removed. `Pairing`
 * only points into the previous lines, so these must outlive it, whereas the finished diff holds
 * copies.
 */
#include "quotation/diff.h"

#include <map>

#include "quotation/record.h"
#include "quotation/totals.h"

namespace quotation_diff {
namespace {

using Fields = std::initializer_list<const char*>;

/// The page leaves a field out where the model writes null or "", and none of these is a change.
bool is_empty(const Json& value) {
  // Zero is not empty: a price that goes from null to 0 is a change.
  return value.is_null() || value == "";
}

std::vector<Change> changes_between(const Json& prev, const Json& curr, Fields fields) {
  std::vector<Change> changes;
  for (const char* field : fields) {
    const Json& from = json::member(prev, field);
    const Json& to = json::member(curr, field);
    // JSON numbers compare by value, so 1 and 1.0 are equal, but the text "1" differs from the
    // number 1.
    if (from != to && !(is_empty(from) && is_empty(to))) changes.push_back({field, from, to});
  }
  return changes;
}

/// Which lines of two versions stand for each other.
class Pairing {
 public:
  // The exact pass must come first. With A/10 and A/20 before and A/20 and A/30 now, it pairs the
  // two A/20, and the pass by name alone then pairs A/30 with A/10. By name alone, A/20 would have
  // taken A/10.
  Pairing(const Json::array_t& prev, const Json::array_t& curr) : partner_(curr.size()), taken_(prev.size()) {
    pair_by(prev, curr,
            [](const Json& line) { return Key(json::text_or(line, "name"), json::text_or(line, "spec")); });
    pair_by(prev, curr, [](const Json& line) { return Key(json::text_or(line, "name"), ""); });
  }

  const Json* partner_of_current(size_t index) const { return partner_[index]; }
  bool previous_has_partner(size_t index) const { return taken_[index]; }

 private:
  using Key = std::pair<std::string_view, std::string_view>;

  /// Pairs the lines that are still free, in their order.
  void pair_by(const Json::array_t& prev, const Json::array_t& curr, Key (*key_of)(const Json&)) {
    std::map<Key, std::vector<size_t>> free;  // The earliest line lies at the back.
    // Counting down puts the lowest index last: equal keys at 0 and 2 give {2, 0}, and `back()` is
    // 0. The test comes before the decrement, so an empty list never enters the body.
    for (size_t i = prev.size(); i-- > 0;) {
      if (!taken_[i]) free[key_of(prev[i])].push_back(i);
    }
    for (size_t i = 0; i < curr.size(); ++i) {
      // A key that no free line has gets an empty list here, which counts as no candidate.
      std::vector<size_t>& candidates = free[key_of(curr[i])];
      if (partner_[i] || candidates.empty()) continue;
      partner_[i] = &prev[candidates.back()];
      // Marked before the `pop_back`, which would change what `back()` names; the mark keeps the
      // second pass from offering this line again.
      taken_[candidates.back()] = true;
      candidates.pop_back();
    }
  }

  std::vector<const Json*> partner_;
  std::vector<bool> taken_;
};

void compare_lines(const Json::array_t& prev, const Json::array_t& curr, QuotationDiff& diff) {
  const Pairing pairing(prev, curr);
  for (size_t i = 0; i < curr.size(); ++i) {
    const Json* partner = pairing.partner_of_current(i);
    if (!partner) {
      diff.added.push_back(curr[i]);
      continue;
    }
    // A difference in any other field, such as `note`, leaves a line unchanged, and so does a new
    // position. `amount` is compared because a lump sum has no unit price that would show its
    // change.
    std::vector<Change> changes =
        changes_between(*partner, curr[i],
                        {"name", "spec", "qty", "unit", "unitPrice", "costPrice", "costCategory", "amount"});
    if (changes.empty()) {
      diff.unchanged.push_back(curr[i]);
    } else {
      diff.modified.push_back({*partner, curr[i], std::move(changes)});
    }
  }
  for (size_t i = 0; i < prev.size(); ++i) {
    if (!pairing.previous_has_partner(i)) diff.removed.push_back(prev[i]);
  }
}

// `ask_for_summary` calls `version_of` on these headings, so `version` has to stay among the keys.
Json heading_of(const Json& quotation) {
  return json::pick(quotation, {"id", "version", "title", "createdAt"});
}

Json as_entries(const std::vector<Json>& lines) {
  // Starting from an array makes an empty list come out as [] and not as null.
  Json entries = Json::array();
  for (const Json& line : lines) entries.push_back({{"item", line}});
  return entries;
}

}  // namespace

// The member names become the JSON keys, so renaming a member changes the answer.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Change, field, from, to)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(ModifiedLine, prev, curr, changes)

std::optional<double> QuotationDiff::pct() const {
  if (prev_total == 0) return std::nullopt;
  // The casts keep the fraction that integer division would drop: 10,000 on 100,000 gives 10, not
  // 0.
  return static_cast<double>(delta()) / static_cast<double>(prev_total) * 100;
}

QuotationDiff diff_quotations(const Json& prev, const Json& curr) {
  const quotation::QuotationTotals prev_sums = quotation::compute_totals(prev);
  const quotation::QuotationTotals curr_sums = quotation::compute_totals(curr);
  // The initializers must keep the order in which the struct declares its members. The line lists
  // stay empty until `compare_lines` fills them.
  QuotationDiff diff = {.prev = heading_of(prev),
                        .curr = heading_of(curr),
                        .terms = changes_between(json::member(prev, "terms"), json::member(curr, "terms"),
                                                 {"deliveryDate", "paymentTerms", "validUntil"}),
                        .reply_changed = quotation::reply_of(prev) != quotation::reply_of(curr),
                        .prev_total = prev_sums.supply,
                        .curr_total = curr_sums.supply,
                        .prev_vat_rate = quotation::vat_rate_of(prev),
                        .curr_vat_rate = quotation::vat_rate_of(curr),
                        .prev_with_vat = prev_sums.total,
                        .curr_with_vat = curr_sums.total};
  compare_lines(json::list(prev, "items"), json::list(curr, "items"), diff);
  return diff;
}

void to_json(Json& out, const QuotationDiff& diff) {
  out = {{"prev", diff.prev},
         {"curr", diff.curr},
         {"items",
          {{"added", as_entries(diff.added)},
           {"removed", as_entries(diff.removed)},
           {"modified", diff.modified},
           {"unchanged", as_entries(diff.unchanged)}}},
         {"terms", {{"changed", diff.terms}}},
         {"replyChanged", diff.reply_changed},
         {"totals",
          {{"prev", diff.prev_total},
           {"curr", diff.curr_total},
           {"delta", diff.delta()},
           {"pct", json::or_null(diff.pct())},
           {"vatRate", {{"prev", diff.prev_vat_rate}, {"curr", diff.curr_vat_rate}}},
           {"withVat", {{"prev", diff.prev_with_vat}, {"curr", diff.curr_with_vat}}}}},
         {"stats",
          {{"added", diff.added.size()},
           {"removed", diff.removed.size()},
           {"modified", diff.modified.size()},
           {"unchanged", diff.unchanged.size()}}}};
}

}  // namespace quotation_diff
