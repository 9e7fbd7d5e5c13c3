// Exports through the driver, from the command to the file on disk, for a long and for an enormous quotation.
#include "bench.h"
#include "generators.h"
#include "store/store.h"
#include "support/driver.h"
#include "support/sandbox.h"

namespace bench {
namespace {

void measure_exports(size_t lines) {
  store::save(store::QUOTATIONS, quotations(1, lines)).value();
  test::Driver app;
  for (const std::string kind : {"pdf_signed", "docx", "xlsx"}) {
    const auto export_once = [&] { return app.ok("quotation_export_" + kind, {{"id", quotation_id(0)}}); };
    const std::string content = test::read_file(export_once()["path"].get<std::string>());
    const auto [whole, floor] =
        compare_ms(11, export_once, [&] { bare_write(test::home() / "bare", content); });
    report({fmt::format("{}, {} lines", kind, lines), whole, "ms", std::nullopt, floor, "bare write"});
  }
}

/// A file's name must not cost more as the history grows: the newest of many quotations, beside a bare write.
void measure_names(size_t count) {
  store::save(store::CUSTOMERS, customers(200)).value();
  store::save(store::QUOTATIONS, quotations(count)).value();
  test::Driver app;
  const auto export_once = [&] {
    return app.ok("quotation_export_pdf_signed", {{"id", quotation_id(count - 1)}});
  };
  const std::string content = test::read_file(export_once()["path"].get<std::string>());
  const auto [whole, floor] =
      compare_ms(11, export_once, [&] { bare_write(test::home() / "bare", content); });
  report(
      {fmt::format("page export beside {} quotations", count), whole, "ms", 2 * floor, floor, "bare write"});
}

const Area AREA("exports", [] {
  measure_exports(60);
  measure_exports(1'000);
  measure_names(10'000);
  measure_names(100'000);
});

}  // namespace
}  // namespace bench
