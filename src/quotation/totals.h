// The sums of a quotation.
#pragma once

#include "base/json_fwd.h"

namespace quotation {

/// Customers see `supply`, `vat` and `total`; the rest is the company's own business.
struct QuotationTotals {
  double material = 0;
  double labor = 0;
  double overhead = 0;
  /// The three costs together.
  double prime = 0;
  double margin = 0;
  /// The sum of the lines, before VAT.
  double supply = 0;
  /// In whole won, at the record's `vatRate` or else 10 %.
  double vat = 0;
  double total = 0;
  /// The margin in per cent of the supply.
  double marginRate = 0;
};

/// The line's `amount`, or else its quantity (1 when missing) times its unit price (0 when missing).
double line_amount(const Json& line);

/// Takes a stored quotation or a draft. A negative or overflowing amount or cost counts as 0.
QuotationTotals compute_totals(const Json& quotation);

}  // namespace quotation
