/*
 * Runs the chosen benchmark areas one after another and turns their figures into an exit status.
 * Area objects enter their functions in a map as they are constructed, main picks names from it,
 * and run_area calls each on a reset sandbox. A missed target or an escaped exception clears the
 * shared all_met, which makes main answer 1.
 */
#include <csignal>
#include <map>
#include <ranges>

#include "base/text.h"
#include "bench.h"
#include "store/store.h"
#include "support/sandbox.h"

namespace bench {
namespace {

bool all_met = true;

// The map is built on first use, so an Area in another source file can register before main,
// whatever order the statics are initialised in.
std::map<std::string, void (*)()>& areas() {
  static std::map<std::string, void (*)()> known;
  return known;
}

void run_area(const std::string& name) {
  fmt::print("{}\n", name);
  try {
    test::reset_sandbox();
    store::init().value();
    areas().at(name)();
  } catch (const std::exception& error) {
    fmt::print("  FAILED: {}\n", error.what());
    all_met = false;
  }
}

}  // namespace

Area::Area(std::string name, void (*run)()) {
  areas().emplace(std::move(name), run);
}

void report(const Figure& figure) {
  std::string target;
  if (figure.target) {
    // A figure equal to its target still meets it.
    const bool met = figure.value <= *figure.target;
    target = fmt::format("target {:8.2f} {}", *figure.target, met ? "met" : "MISSED");
    all_met = all_met && met;
  }
  std::string floor;
  if (figure.floor) {
    floor =
        fmt::format("{:5.2f} x {} ({:.2f})", figure.value / *figure.floor, figure.floor_name, *figure.floor);
  }
  const std::string line =
      fmt::format("  {:<44} {:9.2f} {:<3} {:<22} {}", figure.name, figure.value, figure.unit, target, floor);
  fmt::print("{}\n", text::trim_end(line));
  std::fflush(stdout);
}

}  // namespace bench

int main(int argc, char** argv) {
  std::signal(SIGPIPE, SIG_IGN);
  const auto known = std::views::keys(bench::areas());
  std::vector<std::string> chosen(argv + 1, argv + argc);
  if (chosen.empty()) chosen.assign(known.begin(), known.end());
  for (const std::string& name : chosen) {
    // Names are all checked before the first area runs, so a mistyped one costs no measuring.
    if (bench::areas().contains(name)) continue;
    fmt::print(stderr, "usage: tallydesk-bench [AREA...]\nareas: {}\n", text::join(known, " "));
    return 2;
  }

  for (const std::string& name : chosen) bench::run_area(name);
  test::remove_sandbox();
  return bench::all_met ? 0 : 1;
}
