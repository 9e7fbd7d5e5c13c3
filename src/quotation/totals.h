// The sums of a quotation, and the money rule that every document, the mail and the page print by.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/json_fwd.h"
#include "base/result.h"

namespace quotation {

/// Customers see `supply`, `vat` and `total`; the rest is the company's own business.
struct QuotationTotals {
  double material = 0;
  double labor = 0;
  double overhead = 0;
  /// The three costs together.
  double prime = 0;
  double margin = 0;
  /// The sum of the lines' whole amounts, before VAT, in whole won added as integers so that every surface
  /// prints the same exact figure. A discount line (a negative amount) takes away. Past the 64-bit range it
  /// stops at the nearest end, which `check_figures` refuses long before.
  std::int64_t supply = 0;
  /// In whole won, at the record's `vatRate` or else 10 %, rounded by the line rule.
  std::int64_t vat = 0;
  std::int64_t total = 0;
  /// The margin in per cent of the supply.
  double marginRate = 0;
};

/// The most that one line may come to. Past it a figure is a slip of the keyboard or of the model.
inline constexpr double MAX_LINE_AMOUNT = 1e15;

/// The most that a quotation's supply, or its total with VAT, may come to. The page counts in doubles, which
/// hold every whole number up to 2^53 (about 9,007조) exactly; this stays below that.
inline constexpr std::int64_t MAX_QUOTATION_SUM = 9'000'000'000'000'000;

/// The VAT rate of a quotation or draft: its `vatRate` clamped into [0, 1], else 10 %.
double vat_rate_of(const Json& quotation);

/// "10%", "17.5%", "0%": the rate as the documents and the cards name it.
std::string rate_text(double rate);

/// The VAT on a supply, by the line rule: supply × rate in whole won, halves away from zero. The rate is
/// read to the millionth (a percentage with up to four decimals), so that the product is exact at any size.
std::int64_t vat_on(std::int64_t supply, double rate);

/// A sum as money: the nearest whole won, halves away from zero, exact at every size (`numbers::rounded`).
double whole_won(double amount);

/// What a line of `qty` × `unit_price` comes to before rounding: the product of the decimals that the owner
/// or the model wrote, so that 100 × 0.285 is 28.5 and not a hair below. Every writer of `amount` uses it.
double line_product(double qty, double unit_price);

/// How many decimals the unit price has: 0 for 1000, 1 for 1000.2, 5 for 1234.56785. Every surface prints a
/// unit price with all of them, so that what is printed is what is stored and the row multiplies out.
int price_decimals(double unit_price);

/// "1,000", "1,000.2", "1,234.56785": the unit price with its own decimals.
std::string unit_price_text(double unit_price);

/// What the line charges, in whole won: its `amount`, or else its quantity (1 when missing) times its unit
/// price. An amount that is that product as a double came out (as earlier versions stored it) stands for the
/// exact product, which it misses by a hair. None when it has neither an amount nor a unit price, which the
/// documents print as a dash. Not finite when the figures are past any number.
std::optional<double> priced_amount(const Json& line);

/// The same with 0 for a line without a price.
double line_amount(const Json& line);

/// What the line costs the company: quantity × cost price; for a labour line without a cost price, hours ×
/// rate; else quantity × unit price, so that a line without a cost costs what it sells for. A discount line
/// costs nothing.
double line_cost(const Json& line);

/// "3번 줄" with the line's name when it has one, as the owner finds it in the table.
std::string line_label(size_t index, const Json& line);

/// Takes a stored quotation or a draft. The supply is the sum of exactly the whole amounts that the documents
/// print, so the lines always add up to it. An amount that is not finite or past MAX_LINE_AMOUNT counts as
/// 0 here, and `check_figures` refuses it; a negative or overflowing cost counts as 0.
QuotationTotals compute_totals(const Json& quotation);

/// Fails, with a text that names the line or the sum, for figures that no customer can be charged: a
/// quantity, unit price or amount past any number, a line past MAX_LINE_AMOUNT, lines that add up to less
/// than 0, or a supply or total past MAX_QUOTATION_SUM. Saving, the assistant's card and every export ask
/// this first.
Result<> check_figures(const Json& quotation);

}  // namespace quotation
