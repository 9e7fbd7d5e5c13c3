// The record store with 1,000 to 50,000 quotations of 8 lines, measured through the driver as the page would
// meet it.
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

/// Waits until the program has used no processor time for a while: its tasks are done, and their threads
/// idle.
void wait_until_idle(const test::Driver& app) {
  for (double used = cpu_ms(app.pid());;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const double now = cpu_ms(app.pid());
    if (now == used) return;
    used = now;
  }
}

struct Start {
  double first_answer;
  double dashboard;
  double peak_mb;
};

/// From the start of the process to its first answer, for a command that reads no quotations, and then to
/// the dashboard's figures.
Start measure_start() {
  const auto start = std::chrono::steady_clock::now();
  const auto since = [&] {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  };
  test::Driver app;
  app.ok("app_info");
  const double answered = since();
  app.ok("dashboard_summary");
  return {answered, since(), peak_resident_mb(app.pid())};
}

void measure_commands(size_t size) {
  store::save(QUOTATIONS, quotations(size)).value();
  const std::string content = test::read_file(test::collection_file(QUOTATIONS));
  const Json one = {{"id", quotation_id(size / 2)}};
  const Json batch = {{"ids", spread_ids(std::min(BATCH, size), size)}};
  const std::string at = fmt::format(", {}k quotations", size / 1000);

  // Without the quotations, the same start costs what the process and the rest of the store do.
  const fs::path aside = test::local_folder() / "aside.json";
  fs::rename(test::collection_file(QUOTATIONS), aside);
  const std::vector<Start> bare_starts = {measure_start(), measure_start(), measure_start()};
  const double bare_start =
      median({bare_starts[0].first_answer, bare_starts[1].first_answer, bare_starts[2].first_answer});
  const double bare_peak = bare_starts[2].peak_mb;
  fs::rename(aside, test::collection_file(QUOTATIONS));
  const Start started = measure_start();
  report({"first answer after the start" + at, started.first_answer, "ms", 2 * bare_start, bare_start,
          "no quotations"});
  report({"start to the dashboard's figures" + at, started.dashboard});

  test::Driver app;
  const Work update_one = [&] { app.ok("quotation_archive", one); };
  const Work summarise = [&] { app.ok("dashboard_summary"); };
  summarise();
  // The records that a batch replaced are freed after its answer, which must not be charged to what follows.
  const Work settle = [&] { wait_until_idle(app); };
  const double first_update = elapsed_ms(update_one);
  const int runs = size > MANY ? RUNS / 3 : RUNS;
  const auto [bare, update, batch_update, freeing, dashboard] = compare_ms(
      runs, [&] { bare_write(test::local_folder() / "bare.json", content); }, update_one,
      [&] { app.ok("quotation_batch_archive", batch); }, settle, summarise);

  // With a small file the audit log's own write counts as much as the file's, and a single save as much as
  // the disk's whims.
  const bool file_counts = size >= MANY;
  report({"first save after the start" + at, first_update, "ms",
          file_counts ? std::optional(1.3 * bare) : std::nullopt, bare, "bare write"});
  report({"one update" + at, update, "ms", file_counts ? std::optional(1.5 * bare) : std::nullopt, bare,
          "bare write"});
  report({"batch of 1,000 ids" + at, batch_update, "ms", 2 * update, update, "one update"});
  report({"freeing after the batch has answered" + at, freeing});
  report({"dashboard_summary" + at, dashboard, "ms", 10.0 * std::max<double>(1, size / MANY)});
  const double file = megabytes(content.size());
  // With a small file, what a batch replaces and what the threads keep for later outweigh the records.
  report({"peak resident memory" + at, peak_resident_mb(app.pid()), "MB",
          size >= MANY ? std::optional(bare_peak + 10 * file) : std::nullopt, bare_peak, "no quotations"});
  report({"the quotations' file" + at, file, "MB"});
}

const Area AREA("store", [] {
  store::save(QUOTATIONS, quotations(MANY)).value();
  // Records of the same size in a small collection, for the look-ups to be compared with.
  store::save(store::CUSTOMERS, quotations(FEW)).value();
  measure_finding();
  for (const size_t size : {1'000uz, MANY, 50'000uz}) measure_commands(size);
});

}  // namespace
}  // namespace bench
