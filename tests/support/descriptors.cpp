#include "support/descriptors.h"

#include <set>
#include <stdexcept>

#include "base/files.h"

namespace test {

DescriptorsUsedUp::DescriptorsUsedUp(pid_t process) : process_(process) {
  std::set<int> open;
  for (const auto& entry : fs::directory_iterator(fmt::format("/proc/{}/fd", process)))
    open.insert(std::stoi(entry.path().filename()));
  int lowest_free = 0;
  while (open.contains(lowest_free)) ++lowest_free;
  rlimit before{};
  if (::prlimit(process, RLIMIT_NOFILE, nullptr, &before) != 0) throw std::runtime_error(files::os_error());
  const rlimit none{static_cast<rlim_t>(lowest_free), before.rlim_max};
  if (::prlimit(process, RLIMIT_NOFILE, &none, nullptr) != 0) throw std::runtime_error(files::os_error());
  before_ = before;
}

void DescriptorsUsedUp::give_back() {
  if (before_ && ::prlimit(process_, RLIMIT_NOFILE, &*before_, nullptr) != 0)
    throw std::runtime_error(files::os_error());
  before_.reset();
}

std::optional<std::string> DescriptorsUsedUp::why_not() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  // The sanitizers' runtime opens a pipe to check memory, and without descriptors reports valid objects as
  // broken.
  return "a sanitized driver cannot run out of file descriptors: its checks need some";
#else
  return std::nullopt;
#endif
}

}  // namespace test
