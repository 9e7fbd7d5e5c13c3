/*
 * Works out the money of a quotation from its lines and refuses figures past the limits. Amounts
 * are rounded to whole won line by line and summed as integers, while costs stay doubles gathered
 * by category. VAT is then taken once on the summed supply. check_figures tests the lines before
 * it asks compute_totals for the sums, because compute_totals passes over an amount it cannot
 * count instead of failing.
 */
#include "quotation/totals.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/json.h"
#include "base/numbers.h"
#include "base/text.h"

namespace quotation {
namespace {

constexpr double DEFAULT_VAT_RATE = 0.1;

bool is_chargeable(double amount) {
  return std::isfinite(amount) && std::abs(amount) <= MAX_LINE_AMOUNT;
}

// A negative or non-finite cost counts as 0, so that one line cannot turn the whole prime cost
// into NaN or infinity.
double countable_cost(double value) {
  return std::isfinite(value) && value >= 0 ? value : 0;
}

// Returns a reference for the caller to add to. A missing or unknown category falls to material.
double& cost_sum(QuotationTotals& totals, std::string_view category) {
  if (category == "labor") return totals.labor;
  return category == "overhead" ? totals.overhead : totals.material;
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

/// Line amounts are whole won of at most MAX_LINE_AMOUNT each, so 128 bits hold the sum of any number of
/// them.
std::int64_t clamped(__int128 sum) {
  using Limits = std::numeric_limits<std::int64_t>;
  return static_cast<std::int64_t>(std::clamp<__int128>(sum, Limits::min(), Limits::max()));
}

/// n ÷ d, halves away from zero, for d > 0.
__int128 divide_rounded(__int128 n, __int128 d) {
  // Integer division cuts toward zero, so a negative n is rounded as its mirror image: -15 ÷ 10
  // gives -((15 + 5) / 10) = -2.
  const __int128 half = d / 2;
  return n >= 0 ? (n + half) / d : -((-n + half) / d);
}

constexpr __int128 MILLION = 1'000'000;

}  // namespace

std::string line_label(size_t index, const Json& line) {
  const std::string_view name = text::trim(json::text_or(line, "name"));
  return name.empty() ? fmt::format("{}번 줄", index + 1) : fmt::format("{}번 줄 「{}」", index + 1, name);
}

double vat_rate_of(const Json& quotation) {
  // The rate is a fraction: a missing one means 10%, and a value of 10 is cut to 1, that is 100%.
  return std::clamp(json::number_or(quotation, "vatRate", DEFAULT_VAT_RATE), 0.0, 1.0);
}

std::string rate_text(double rate) {
  return numbers::plain(std::round(rate * 1e6) / 1e4) + "%";
}

std::int64_t vat_on(std::int64_t supply, double rate) {
  // The rate becomes an integer before it multiplies, so halves are exact: 12,345 won at 0.1 is
  // 1,234.5 and gives 1,235.
  const auto millionths = static_cast<__int128>(std::llround(std::clamp(rate, 0.0, 1.0) * 1e6));
  return clamped(divide_rounded(supply * millionths, MILLION));
}

int price_decimals(double unit_price) {
  return numbers::decimal_places(unit_price);
}

std::string unit_price_text(double unit_price) {
  return numbers::grouped_exact(unit_price);
}

double whole_won(double amount) {
  return numbers::rounded(amount);
}

double line_product(double qty, double unit_price) {
  return numbers::product(qty, unit_price);
}

std::optional<double> priced_amount(const Json& line) {
  const auto amount = json::number(line, "amount");
  const auto unit_price = json::number(line, "unitPrice");
  const double qty = json::number_or(line, "qty", 1);
  // An amount that merely repeats quantity times price, as a plain double product or as
  // line_product gives it, is worked out again from the two. Any other amount wins over them: 3 ×
  // 1,000 with an amount of 2,500 stays 2,500.
  if (unit_price && (!amount || *amount == qty * *unit_price || *amount == line_product(qty, *unit_price)))
    return numbers::rounded_product(qty, *unit_price);
  if (amount) return whole_won(*amount);
  return std::nullopt;
}

double line_amount(const Json& line) {
  return priced_amount(line).value_or(0);
}

double line_cost(const Json& line) {
  // A discount line has no cost, so it lowers the margin by its full amount.
  if (line_amount(line) < 0) return 0;
  const double qty = json::number_or(line, "qty", 1);
  if (const auto cost_price = json::number(line, "costPrice")) return countable_cost(qty * *cost_price);
  if (json::text_or(line, "costCategory") == "labor") {
    const auto hours = json::number(line, "workHours");
    const auto rate = json::number(line, "hourlyRate");
    if (hours && rate && std::isfinite(*hours) && std::isfinite(*rate)) return countable_cost(*hours * *rate);
  }
  // Without cost figures the selling price stands in as the cost, so such a line adds no margin.
  return countable_cost(qty * json::number_or(line, "unitPrice"));
}

QuotationTotals compute_totals(const Json& quotation) {
  QuotationTotals totals;
  __int128 supply = 0;
  for (const Json& line : json::list(quotation, "items")) {
    const double amount = line_amount(line);
    // The check also guards the cast, which is undefined for a double outside the integer's range.
    if (is_chargeable(amount)) supply += static_cast<std::int64_t>(amount);
    cost_sum(totals, json::text_or(line, "costCategory")) += line_cost(line);
  }
  totals.supply = clamped(supply);
  totals.prime = totals.labor + totals.material + totals.overhead;
  totals.margin = static_cast<double>(totals.supply) - totals.prime;
  totals.marginRate = totals.supply > 0 ? totals.margin / static_cast<double>(totals.supply) * 100 : 0;

  // Rounding once on the sum matters: three lines of 5 won at 10% give 2 won, where rounding each
  // line would give 3.
  totals.vat = vat_on(totals.supply, vat_rate_of(quotation));
  totals.total = clamped(static_cast<__int128>(totals.supply) + totals.vat);
  return totals;
}

Result<> check_figures(const Json& quotation) {
  const Json::array_t& lines = json::list(quotation, "items");
  for (size_t index = 0; index < lines.size(); ++index) {
    const Json& line = lines[index];
    // This comes before the amount check, which an infinite quantity would pass when the line has
    // a finite amount of its own.
    if (const auto figure = endless_figure(line))
      return fail("{}: {} 너무 커서 수로 읽을 수 없습니다.", line_label(index, line), *figure);
    if (const double amount = line_amount(line); !is_chargeable(amount))
      return fail("{}: 금액이 한 줄의 한도 1,000조 원(10^15원)을 넘습니다.", line_label(index, line));
  }
  const QuotationTotals totals = compute_totals(quotation);
  if (totals.supply < 0)
    return fail("줄의 합계가 {}원으로 0원보다 적습니다. 할인이 나머지 줄의 합보다 큽니다.",
                numbers::grouped_integer(totals.supply));
  if (totals.supply > MAX_QUOTATION_SUM)
    return fail("공급가액이 {}원으로 한 견적의 한도 9,000조 원을 넘습니다. 견적을 나누어 주세요.",
                numbers::grouped_integer(totals.supply));
  // VAT alone can cross the limit: a supply of 8,500조 passes above, but with 10% it makes 9,350조.
  if (totals.total > MAX_QUOTATION_SUM)
    return fail("부가세를 더한 합계가 {}원으로 한 견적의 한도 9,000조 원을 넘습니다. 견적을 나누어 주세요.",
                numbers::grouped_integer(totals.total));
  return {};
}

}  // namespace quotation
