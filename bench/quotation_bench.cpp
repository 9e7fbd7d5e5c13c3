// What the quotation engine adds to the model's own time, in a company with years of records.
#include "bench.h"
#include "generators.h"
#include "quotation/comparison.h"
#include "quotation/prompts.h"

namespace bench {
namespace {

constexpr size_t QUOTATIONS = 10'000;

void run() {
  store::save(store::CUSTOMERS, customers(200)).value();
  store::save(store::ITEMS, items(2'000)).value();
  store::save(store::QUOTATIONS, quotations(QUOTATIONS)).value();

  const store::Record customer = store::find_by_id(store::CUSTOMERS, customer_id(7)).value();
  const auto [prompt, comparison] = compare_ms(
      21, [&] { quotation::build_draft_prompt(customer, "카탈로그 500부와 포장 박스 견적 부탁드립니다."); },
      [] { quotation::compare_versions(quotation_id(QUOTATIONS - 1), std::nullopt); });
  report({.name = "draft prompt among 10,000 quotations", .value = prompt, .target = 20});
  report({.name = "comparison among 10,000 quotations", .value = comparison, .target = 20});
}

const Area AREA("quotation", run);

}  // namespace
}  // namespace bench
