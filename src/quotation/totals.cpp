#include "quotation/totals.h"

#include <algorithm>
#include <cmath>

#include "base/json.h"

namespace quotation {
namespace {

constexpr double DEFAULT_VAT_RATE = 0.1;

double countable(double value) {
  return std::isfinite(value) && value >= 0 ? value : 0;
}

/// A line without a cost price costs what it sells for.
double cost_of(const Json& line, std::string_view category) {
  if (category == "labor") {
    const auto hours = json::number(line, "workHours");
    const auto rate = json::number(line, "hourlyRate");
    if (hours && rate && std::isfinite(*hours) && std::isfinite(*rate)) return *hours * *rate;
  }
  return json::number_or(line, "qty", 1) *
         json::number_or(line, "costPrice", json::number_or(line, "unitPrice"));
}

double& cost_sum(QuotationTotals& totals, std::string_view category) {
  if (category == "labor") return totals.labor;
  return category == "overhead" ? totals.overhead : totals.material;
}

}  // namespace

double line_amount(const Json& line) {
  return json::number_or(line, "amount",
                         json::number_or(line, "qty", 1) * json::number_or(line, "unitPrice"));
}

QuotationTotals compute_totals(const Json& quotation) {
  QuotationTotals totals;
  for (const Json& line : json::list(quotation, "items")) {
    const std::string_view category = json::text_or(line, "costCategory");
    totals.supply += countable(line_amount(line));
    cost_sum(totals, category) += countable(cost_of(line, category));
  }
  totals.prime = totals.labor + totals.material + totals.overhead;
  totals.margin = totals.supply - totals.prime;
  totals.marginRate = totals.supply > 0 ? totals.margin / totals.supply * 100 : 0;

  const double vat_rate = std::clamp(json::number_or(quotation, "vatRate", DEFAULT_VAT_RATE), 0.0, 1.0);
  totals.vat = std::round(totals.supply * vat_rate);
  totals.total = totals.supply + totals.vat;
  return totals;
}

}  // namespace quotation
