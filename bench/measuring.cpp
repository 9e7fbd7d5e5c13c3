#include <algorithm>
#include <chrono>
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

double median_ms(int runs, const Work& work) {
  return medians_ms(runs, {&work, 1}).front();
}

std::vector<double> medians_ms(int runs, std::span<const Work> works) {
  for (const Work& work : works) work();
  std::vector<std::vector<double>> times(works.size());
  for (int run = 0; run < runs; ++run) {
    for (size_t index = 0; index < works.size(); ++index) times[index].push_back(elapsed_ms(works[index]));
  }
  std::vector<double> medians;
  for (std::vector<double>& of_one : times) {
    std::ranges::sort(of_one);
    medians.push_back(of_one[of_one.size() / 2]);
  }
  return medians;
}

void bare_write(const fs::path& path, std::string_view content) {
  const std::string temporary = path.native() + ".tmp";
  const Descriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  if (::write(file.get(), content.data(), content.size()) != std::ssize(content) ||
      ::fsync(file.get()) != 0 || ::rename(temporary.c_str(), path.c_str()) != 0) {
    throw std::runtime_error(files::os_error());
  }
}

double peak_resident_mb(pid_t pid) {
  constexpr std::string_view LABEL = "VmHWM:";
  const std::string status = test::read_file(fmt::format("/proc/{}/status", pid));
  return megabytes(std::stoul(status.substr(status.find(LABEL) + LABEL.size())) * 1024);
}

}  // namespace bench
