// The benchmark's frame. `tallydesk-bench [AREA...]` runs the named areas, or all of them, and exits with 1
// when a figure misses its target. An area is one source file:
//
//     const bench::Area AREA("store", [] { bench::report({.name = "…", .value = bench::median_ms(9, …)}); });
//
// It starts in an empty sandbox (support/sandbox.h) with the store initialised, and may use the tests' driver
// and peers. A time means little on its own, so a figure stands beside its floor: what the same work costs
// without our code, measured in the same run.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include <sys/types.h>

#include "base/files.h"

namespace bench {

/// Makes an area known to the program.
struct Area {
  Area(std::string name, void (*run)());
};

using Work = std::function<void()>;

double elapsed_ms(const Work& work);

double median(std::vector<double> values);

/// The median of `runs` runs, after one that warms up and does not count.
double median_ms(int runs, const Work& work);

/// The same for several pieces of work, which take turns so that a busy spell of the machine hits them alike.
std::vector<double> medians_ms(int runs, std::span<const Work> works);

/// `const auto [update, floor] = bench::compare_ms(9, update_one, write_bare);`
template <class... Works>
std::array<double, sizeof...(Works)> compare_ms(int runs, Works... works) {
  const std::vector<double> medians = medians_ms(runs, std::array{Work(works)...});
  size_t next = 0;
  return {(void(works), medians[next++])...};
}

struct Figure {
  std::string name;
  double value = 0;
  /// Of the value, the target and the floor alike.
  std::string unit = "ms";
  /// The most that the value may be.
  std::optional<double> target;
  std::optional<double> floor;
  /// What the floor measures, such as "bare write".
  std::string floor_name;
};

/// Prints one line, and remembers a missed target.
void report(const Figure& figure);

/// Fails the area when the measured work gave a wrong result.
void require(bool holds, const char* what);

/// The floor of every save: write, flush and rename with nothing but system calls.
void bare_write(const fs::path& path, std::string_view content);

/// The processor time that all threads of the process have used so far.
double cpu_ms(pid_t pid);

/// The most memory that the process has had resident, in MB.
double peak_resident_mb(pid_t pid);

inline double megabytes(size_t bytes) {
  return static_cast<double>(bytes) / 1e6;
}

}  // namespace bench
