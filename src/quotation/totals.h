// The sums of a quotation, and the money rule that every document, the mail and the page print by.
#pragma once

#include <optional>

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
  /// The sum of the lines' whole amounts, before VAT. A discount line (a negative amount) takes away.
  double supply = 0;
  /// In whole won, at the record's `vatRate` or else 10 %.
  double vat = 0;
  double total = 0;
  /// The margin in per cent of the supply.
  double marginRate = 0;
};

/// The most that one line may come to. Past it a figure is a slip of the keyboard or of the model.
inline constexpr double MAX_LINE_AMOUNT = 1e15;

/// A sum as money: the nearest whole won, halves away from zero. A product of decimal figures comes out a
/// hair off its true value (0.285 × 100 is 28.499999…), so it is first taken to the millionth.
double whole_won(double amount);

/// What the line charges, in whole won: its `amount`, or else its quantity (1 when missing) times its unit
/// price. None when it has neither an amount nor a unit price, which the documents print as a dash. Not
/// finite when the figures are past any number.
std::optional<double> priced_amount(const Json& line);

/// The same with 0 for a line without a price.
double line_amount(const Json& line);

/// What the line costs the company: quantity × cost price; for a labour line without a cost price, hours ×
/// rate; else quantity × unit price, so that a line without a cost costs what it sells for. A discount line
/// costs nothing.
double line_cost(const Json& line);

/// Takes a stored quotation or a draft. The supply is the sum of exactly the whole amounts that the documents
/// print, so the lines always add up to it. An amount that is not finite or past MAX_LINE_AMOUNT counts as
/// 0 here, and `check_figures` refuses it; a negative or overflowing cost counts as 0.
QuotationTotals compute_totals(const Json& quotation);

/// Fails, with a text that names the line, for figures that no customer can be charged: a quantity, unit
/// price or amount past any number, a line past MAX_LINE_AMOUNT, or lines that add up to less than 0. Saving
/// and every export ask this first.
Result<> check_figures(const Json& quotation);

}  // namespace quotation
