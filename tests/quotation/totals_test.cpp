/*
 * Checks how a quotation's lines become supply, cost categories, tax and margin, and how money is
 * rounded. Two tests carry their inputs in the code; the other two walk JSON tables, so a row
 * added to a table is tested without touching this code. The table's prime cost is compared with a
 * tolerance, the other amounts exactly.
 */
#include "quotation/totals.h"

#include "support/paths.h"
#include "support/testing.h"

namespace test {
namespace {

using quotation::compute_totals;

TEST(Totals, SplitsCostsByCategory) {
  // Supply adds up as 3000 + 9000 + 2000 + 4000 + 2000 - 5000 + 5000 = 20000. The text amount "9"
  // gives way to 3 × 1000, a missing qty counts as 1, and neither the product too large for a
  // double nor the bare text adds anything.
  const auto totals = compute_totals(R"({"items": [
      {"qty": 3, "unitPrice": 1000, "amount": "9"},
      {"qty": 3, "amount": 9000, "costCategory": "labor", "workHours": 2, "hourlyRate": 1500},
      {"qty": 2, "unitPrice": 1000, "costPrice": 500, "costCategory": "labor", "workHours": 9, "hourlyRate": 900},
      {"unitPrice": 4000, "costPrice": 2500, "costCategory": "overhead"},
      {"unitPrice": 2000, "costPrice": 500, "costCategory": "LABOR"},
      {"unitPrice": -5000, "costPrice": 300}, {"amount": 5000, "costPrice": 0}, {"qty": 1e200, "unitPrice": 1e200}, "text"]})"_json);

  EXPECT_EQ(totals.supply, 20000);
  EXPECT_EQ(totals.material, 3500);
  // Hours times rate, 2 × 1500, count where there is no costPrice; otherwise costPrice wins, 2 ×
  // 500. The category in capitals adds nothing here.
  EXPECT_EQ(totals.labor, 4000);
  EXPECT_EQ(totals.overhead, 2500);
  EXPECT_EQ(totals.prime, 10000);
  EXPECT_EQ(totals.margin, 10000);
  EXPECT_EQ(totals.marginRate, 50);
  EXPECT_EQ(compute_totals(R"({"items": [{"costPrice": 5}]})"_json).marginRate, 0);
  EXPECT_EQ(compute_totals(R"({"items": 7})"_json).total, 0);
}

TEST(Totals, RoundsVatAwayFromZeroAtAClampedRate) {
  // A null rate and a rate held as text both mean 10%: 25 gives 2.5 and so 3, where a rate of 0.5
  // would give 13. Rates outside 0 to 1 are pulled to the nearer end.
  const std::tuple<double, Json, double> cases[] = {
      {12345, nullptr, 1235}, {25, "0.5", 3}, {1000, 0.05, 50}, {1000, 1.5, 1000}, {1000, -0.1, 0}};
  for (const auto& [supply, rate, vat] : cases) {
    const auto totals = compute_totals({{"vatRate", rate}, {"items", {{{"amount", supply}}}}});
    EXPECT_EQ(totals.vat, vat) << rate;
    EXPECT_EQ(totals.total, supply + vat);
  }
}

// The page's summary runs through the same table (tests/renderer/lib.test.js), and the documents through the
// driver (tests/exports/figures_test.cpp).
TEST(Totals, CountTheTableOfFigures) {
  for (const Json& expected : read_json(source_path("tests/quotation/fixtures/figures.json"))) {
    SCOPED_TRACE(json::text_or(expected, "case"));
    Json quotation = {{"items", expected["items"]}};
    if (expected.contains("vatRate")) quotation["vatRate"] = expected["vatRate"];
    if (const auto refused = json::text(expected, "refused")) {
      EXPECT_EQ(error_of(quotation::check_figures(quotation)), *refused);
      continue;
    }
    EXPECT_TRUE(quotation::check_figures(quotation));
    const auto totals = compute_totals(quotation);
    EXPECT_EQ(totals.supply, expected["supply"].get<std::int64_t>());
    EXPECT_EQ(totals.vat, expected["vat"].get<std::int64_t>());
    EXPECT_EQ(totals.total, expected["total"].get<std::int64_t>());
    EXPECT_NEAR(totals.prime, expected["prime"].get<double>(), 1e-6);
  }
}

// Money worked out on the decimals that were written, halves away from zero at every size, as the page does
// with the same table (tests/renderer/lib.test.js).
TEST(Totals, WorkOutMoneyOnTheWrittenDecimals) {
  const Json money = read_json(source_path("tests/quotation/fixtures/money.json"));
  for (const Json& row : money["rounded"])
    EXPECT_EQ(quotation::whole_won(row[0].get<double>()), row[1].get<double>()) << row;
  for (const Json& row : money["products"]) {
    const auto [qty, price] = std::pair(row[0].get<double>(), row[1].get<double>());
    EXPECT_EQ(quotation::line_product(qty, price), row[2].get<double>()) << row;
    EXPECT_EQ(quotation::line_amount({{"qty", qty}, {"unitPrice", price}}), row[3].get<double>()) << row;
    // An amount stored as the double product came out still counts as the exact product.
    EXPECT_EQ(quotation::line_amount({{"qty", qty}, {"unitPrice", price}, {"amount", qty * price}}),
              row[3].get<double>())
        << row;
  }
  for (const Json& row : money["prices"])
    EXPECT_EQ(quotation::unit_price_text(row[0].get<double>()), row[1].get<std::string>()) << row;
  EXPECT_EQ(quotation::whole_won(-0.2), 0);
  // Negative zero compares equal to 0, so the line above would let it pass.
  EXPECT_FALSE(std::signbit(quotation::whole_won(-0.2)));
}

}  // namespace
}  // namespace test
