#include "quotation/totals.h"

#include <algorithm>
#include <cmath>

#include "base/json.h"
#include "base/numbers.h"
#include "base/text.h"

namespace quotation {
namespace {

constexpr double DEFAULT_VAT_RATE = 0.1;

bool is_chargeable(double amount) {
  return std::isfinite(amount) && std::abs(amount) <= MAX_LINE_AMOUNT;
}

double countable_cost(double value) {
  return std::isfinite(value) && value >= 0 ? value : 0;
}

double& cost_sum(QuotationTotals& totals, std::string_view category) {
  if (category == "labor") return totals.labor;
  return category == "overhead" ? totals.overhead : totals.material;
}

/// "3번 줄" with the line's name when it has one, as the owner finds it in the table.
std::string line_label(size_t index, const Json& line) {
  const std::string_view name = text::trim(json::text_or(line, "name"));
  return name.empty() ? fmt::format("{}번 줄", index + 1) : fmt::format("{}번 줄 「{}」", index + 1, name);
}

/// The first figure of the line that is past any number, by its name on the page and its particle.
std::optional<std::string_view> endless_figure(const Json& line) {
  for (const auto& [key, label] :
       {std::pair{"qty", "수량이"}, {"unitPrice", "단가가"}, {"amount", "금액이"}}) {
    const auto value = json::number(line, key);
    if (value && !std::isfinite(*value)) return label;
  }
  return std::nullopt;
}

}  // namespace

double whole_won(double amount) {
  if (!std::isfinite(amount) || std::abs(amount) >= 0x1p52) return amount;
  return std::round(std::round(amount * 1e6) / 1e6);
}

std::optional<double> priced_amount(const Json& line) {
  if (const auto amount = json::number(line, "amount")) return whole_won(*amount);
  const auto unit_price = json::number(line, "unitPrice");
  if (!unit_price) return std::nullopt;
  return whole_won(json::number_or(line, "qty", 1) * *unit_price);
}

double line_amount(const Json& line) {
  return priced_amount(line).value_or(0);
}

double line_cost(const Json& line) {
  if (line_amount(line) < 0) return 0;
  const double qty = json::number_or(line, "qty", 1);
  if (const auto cost_price = json::number(line, "costPrice")) return countable_cost(qty * *cost_price);
  if (json::text_or(line, "costCategory") == "labor") {
    const auto hours = json::number(line, "workHours");
    const auto rate = json::number(line, "hourlyRate");
    if (hours && rate && std::isfinite(*hours) && std::isfinite(*rate)) return countable_cost(*hours * *rate);
  }
  return countable_cost(qty * json::number_or(line, "unitPrice"));
}

QuotationTotals compute_totals(const Json& quotation) {
  QuotationTotals totals;
  for (const Json& line : json::list(quotation, "items")) {
    const double amount = line_amount(line);
    if (is_chargeable(amount)) totals.supply += amount;
    cost_sum(totals, json::text_or(line, "costCategory")) += line_cost(line);
  }
  totals.prime = totals.labor + totals.material + totals.overhead;
  totals.margin = totals.supply - totals.prime;
  totals.marginRate = totals.supply > 0 ? totals.margin / totals.supply * 100 : 0;

  const double vat_rate = std::clamp(json::number_or(quotation, "vatRate", DEFAULT_VAT_RATE), 0.0, 1.0);
  totals.vat = std::round(totals.supply * vat_rate);
  totals.total = totals.supply + totals.vat;
  return totals;
}

Result<> check_figures(const Json& quotation) {
  const Json::array_t& lines = json::list(quotation, "items");
  for (size_t index = 0; index < lines.size(); ++index) {
    const Json& line = lines[index];
    if (const auto figure = endless_figure(line))
      return fail("{}: {} 너무 커서 수로 읽을 수 없습니다.", line_label(index, line), *figure);
    if (const double amount = line_amount(line); !is_chargeable(amount))
      return fail("{}: 금액이 한 줄의 한도 1,000조 원(10^15원)을 넘습니다.", line_label(index, line));
  }
  if (const double supply = compute_totals(quotation).supply; supply < 0)
    return fail("줄의 합계가 {}원으로 0원보다 적습니다. 할인이 나머지 줄의 합보다 큽니다.",
                numbers::grouped(supply));
  return {};
}

}  // namespace quotation
