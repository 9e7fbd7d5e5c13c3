/*
 * Times work on the steady clock, and reads the processor time and peak memory of a process by its
 * id. The timing calls build on each other: median_ms hands its one work to medians_ms, which
 * collects elapsed_ms per run and reduces each list with median. Failures are thrown as
 * exceptions.
 */
#include <algorithm>
#include <chrono>
#include <ctime>
#include <stdexcept>

#include <fcntl.h>

#include "base/descriptor.h"
#include "bench.h"
#include "support/sandbox.h"

namespace bench {

double elapsed_ms(const Work& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values) {
  std::ranges::sort(values);
  // Needs at least one value. An even count gives the upper of the middle two: 1, 2, 3, 4 gives 3.
  return values[values.size() / 2];
}

double median_ms(int runs, const Work& work) {
  return medians_ms(runs, {&work, 1}).front();
}

std::vector<double> medians_ms(int runs, std::span<const Work> works) {
  // One untimed call each, so that first-use costs stay out of the figures.
  for (const Work& work : works) work();
  std::vector<std::vector<double>> times(works.size());
  for (int run = 0; run < runs; ++run) {
    // The works take turns within a run, so a slow spell of the machine falls on all of them
    // alike.
    for (size_t index = 0; index < works.size(); ++index) times[index].push_back(elapsed_ms(works[index]));
  }
  std::vector<double> medians;
  std::ranges::transform(times, std::back_inserter(medians), median);
  return medians;
}

void require(bool holds, const char* what) {
  if (!holds) throw std::runtime_error(fmt::format("wrong result: {}", what));
}

void bare_write(const fs::path& path, std::string_view content) {
  const std::string temporary = path.native() + ".tmp";
  const Descriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  // A short write counts as a failure too.
  if (::write(file.get(), content.data(), content.size()) != std::ssize(content) ||
      ::fsync(file.get()) != 0 || ::rename(temporary.c_str(), path.c_str()) != 0) {
    throw std::runtime_error(files::os_error());
  }
}

double cpu_ms(pid_t pid) {
  clockid_t clock = 0;
  timespec used{};
  if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &used) != 0)
    throw std::runtime_error("the process's clock cannot be read");
  return static_cast<double>(used.tv_sec) * 1e3 + static_cast<double>(used.tv_nsec) / 1e6;
}

double peak_resident_mb(pid_t pid) {
  constexpr std::string_view LABEL = "VmHWM:";
  const std::string status = test::read_file(fmt::format("/proc/{}/status", pid));
  // The kernel gives the figure in kB: stoul skips the blanks and stops at the unit, so 2048 kB
  // becomes 2,097,152 bytes.
  return megabytes(std::stoul(status.substr(status.find(LABEL) + LABEL.size())) * 1024);
}

}  // namespace bench
