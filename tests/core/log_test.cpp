#include "core/log.h"

#include <thread>

#include "support/testing.h"

namespace test {
namespace {

constexpr size_t FULL = 5'242'880;

TEST(Log, WritesPaddedLinesAndCopiesAuditEntries) {
  lib::app_log("info", "앱", "시작");
  lib::audit_log("CREATE", "customer", "name=가");

  const std::string time = "[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}[.][0-9]{3}";
  EXPECT_THAT(read_file(local_folder() / "logs/runtime.log"),
              testing::MatchesRegex(time + " \\[info \\] 앱 {23} [|] 시작\n" + time +
                                    " \\[audit\\] audit.customer {10} [|] CREATE: name=가\n"));
  EXPECT_THAT(read_file(local_folder() / "logs/audit.log"),
              testing::MatchesRegex(time + " \\[AUDIT\\] audit.customer {14} [|] CREATE: name=가\n"));
}

TEST(Log, TheRingKeepsTheLast500EvenWhenNoFileCanBeWritten) {
  write_file(lib::logs_dir(), "a file where the folder belongs");
  for (int number = 1; number <= 501; ++number) lib::app_log("info", "app", std::to_string(number));
  const auto entries = lib::snapshot_log_ring();
  ASSERT_THAT(entries, SizeIs(500));
  EXPECT_EQ(entries.front().message, "2");
  EXPECT_EQ(entries.back().message, "501");
}

TEST(Log, ConcurrentCallsRotateOnceAndLoseNoLine) {
  const fs::path old_generation = lib::logs_dir() / "runtime.log.1";
  write_file(lib::runtime_log_path(), std::string(FULL - 1, 'x'));
  lib::app_log("info", "app", "one byte short of full");
  EXPECT_FALSE(fs::exists(old_generation));

  for (int round = 0; round < 10; ++round) {
    write_file(lib::runtime_log_path(), std::string(FULL, 'x'));
    std::vector<std::jthread> threads(8);
    for (auto& thread : threads) thread = std::jthread([] { lib::app_log("info", "app", "line"); });
    threads.clear();
    EXPECT_EQ(fs::file_size(old_generation), FULL);
    EXPECT_EQ(std::ranges::count(read_file(lib::runtime_log_path()), '\n'), 8);
  }
}

}  // namespace
}  // namespace test
