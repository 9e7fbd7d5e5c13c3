#include "base/memory_reserve.h"

#include <fstream>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/json.h"
#include "support/testing.h"

namespace test {
namespace {

/// The address space that the process has mapped.
rlim_t mapped_bytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmSize:")) return std::stoull(line.substr(7)) * 1024;
  }
  return 0;
}

TEST(MemoryReserve, AValueThatRunsShortWhileItIsReadIsFreedAndTheProgramGoesOn) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitized process reserves terabytes of address space for its shadow memory";
#endif
  std::string text = "[";
  for (int index = 0; index < 2'000'000; ++index) text += R"({"name":[1,2,3]},)";
  text.back() = ']';

  // The more room there is, the more of the value is read before it runs short, and the more there is to
  // free: as much as the reserve, and up to about half of what the whole value would take.
  for (const rlim_t spare : {16 << 20, 64 << 20, 128 << 20, 192 << 20, 256 << 20}) {
    SCOPED_TRACE(fmt::format("{} MiB to spare", spare >> 20));
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      memory_reserve::install();
      const rlim_t room = mapped_bytes() + spare;
      const rlimit limit{room, room};
      ::setrlimit(RLIMIT_AS, &limit);
      int code = 1;
      try {
        std::ignore = json::parse(text);
      } catch (const std::bad_alloc&) {
        memory_reserve::renew();
        // What the next command needs is there again.
        code = json::parse(R"([{"name": "다음"}])")->at(0)["name"] == "다음" ? 0 : 2;
      }
      ::_exit(code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
}

}  // namespace
}  // namespace test
