// The record store with 10,000 quotations of 8 lines, measured through the driver as the page would meet it.
#include <thread>

#include "bench.h"
#include "generators.h"
#include "store/store.h"
#include "support/driver.h"
#include "support/sandbox.h"

namespace bench {
namespace {

using store::QUOTATIONS;

constexpr size_t MANY = 10'000;
constexpr size_t FEW = 100;
constexpr size_t BATCH = 1'000;
constexpr int RUNS = 21;

/// The ids of `count` quotations, evenly spread over the first `among`.
std::vector<std::string> spread_ids(size_t count, size_t among) {
  std::vector<std::string> ids;
  for (size_t index = 0; index < among; index += among / count) ids.push_back(quotation_id(index));
  return ids;
}

/// A thousand calls, so that the milliseconds read as microseconds for each.
Work look_ups(test::Driver& app, const std::string& command, size_t among) {
  return [&app, command, ids = spread_ids(FEW, among)] {
    for (size_t turn = 0; turn < 1'000; ++turn) {
      if (app.ok(command, {{"id", ids[turn % FEW]}}).is_null())
        throw std::runtime_error("a record is missing");
    }
  };
}

void measure_finding() {
  test::Driver app;
  const auto [among_many, among_few] =
      compare_ms(9, look_ups(app, "quotation_find", MANY), look_ups(app, "customer_find", FEW));
  // "The same", give or take the noise of the measurement.
  report({"find by id", among_many, "us", 1.2 * among_few, among_few, "among 100"});
}

size_t thread_count(const test::Driver& app) {
  return std::distance(fs::directory_iterator(fmt::format("/proc/{}/task", app.pid())), {});
}

void measure_commands() {
  const std::string content = test::read_file(test::collection_file(QUOTATIONS));
  const Json one = {{"id", quotation_id(MANY / 2)}};
  const Json batch = {{"ids", spread_ids(BATCH, MANY)}};
  test::Driver app;
  const Work update_one = [&] { app.ok("quotation_archive", one); };
  const Work summarise = [&] { app.ok("dashboard_summary"); };

  report({"start to the first dashboard", elapsed_ms(summarise)});
  // The records that a batch replaced are freed after its answer, which must not be charged to what follows.
  const Work settle = [&, idle = thread_count(app)] {
    while (thread_count(app) > idle) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  const double first_update = elapsed_ms(update_one);
  const auto [bare, update, batch_update, freeing, dashboard] = compare_ms(
      RUNS, [&] { bare_write(test::local_folder() / "bare.json", content); }, update_one,
      [&] { app.ok("quotation_batch_archive", batch); }, settle, summarise);

  report({"first update after the start", first_update, "ms", std::nullopt, bare, "bare write"});
  report({"one update", update, "ms", 1.5 * bare, bare, "bare write"});
  report({"batch of 1,000 ids", batch_update, "ms", 2 * update, update, "one update"});
  report({"freeing after the batch has answered", freeing});
  report({"dashboard_summary", dashboard, "ms", 10});
  const double file = megabytes(content.size());
  report({"peak resident memory", peak_resident_mb(app.pid()), "MB", 10 * file, file, "the file"});
}

const Area AREA("store", [] {
  store::save(QUOTATIONS, quotations(MANY)).value();
  // Records of the same size in a small collection, for the look-ups to be compared with.
  store::save(store::CUSTOMERS, quotations(FEW)).value();
  measure_finding();
  measure_commands();
});

}  // namespace
}  // namespace bench
