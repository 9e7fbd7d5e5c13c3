/*
 * Checks the runtime log, the audit log and the ring of recent entries in memory. An audit entry
 * goes to its own file and is copied to the runtime log and the ring, which is why the tests
 * compare all three. Most tests call the log functions directly, and one goes through a Driver to
 * show that text from a user is treated alike.
 */
#include "core/log.h"

#include <thread>

#include "base/text.h"
#include "support/driver.h"
#include "support/testing.h"

namespace test {
namespace {

// Five mebibytes, 5 × 1,048,576 bytes: the size at which the runtime log is rotated.
constexpr size_t FULL = 5'242'880;

TEST(Log, WritesPaddedLinesAndCopiesAuditEntries) {
  lib::app_log("info", "앱", "시작");
  lib::audit_log("CREATE", "customer", "name=가");

  // The source is padded to 24 characters in the runtime log and 28 in the audit log, followed by
  // a space and the bar. Characters count, not bytes: "앱" is one, plus 23 spaces, and
  // "audit.customer" is 14, plus 10.
  const std::string time = "[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}[.][0-9]{3}";
  EXPECT_THAT(read_file(local_folder() / "logs/runtime.log"),
              testing::MatchesRegex(time + " \\[info \\] 앱 {23} [|] 시작\n" + time +
                                    " \\[audit\\] audit.customer {10} [|] CREATE: name=가\n"));
  EXPECT_THAT(read_file(local_folder() / "logs/audit.log"),
              testing::MatchesRegex(time + " \\[AUDIT\\] audit.customer {14} [|] CREATE: name=가\n"));
}

TEST(Log, WritesEveryControlCharacterVisiblySoThatEachEntryIsOneLine) {
  const std::pair<std::string, std::string> cases[] = {
      {"a\nb", R"(a\nb)"},
      {"a\r\nb", R"(a\r\nb)"},
      {"a\tb", R"(a\tb)"},
      {"bell\a, escape\x1b[31m, delete\x7f, nul" + std::string(1, '\0'),
       R"(bell\x07, escape\x1b[31m, delete\x7f, nul\x00)"},
      {"next line\u0085, line\u2028, paragraph\u2029", R"(next line\u0085, line\u2028, paragraph\u2029)"},
      {R"(a backslash \ stays)", R"(a backslash \ stays)"},
      {"견적 · 가격", "견적 · 가격"},
  };
  for (const auto& [given, written] : cases) {
    // The level, action and source carry line breaks too, since one left raw in any field would
    // split the entry.
    lib::app_log("warn\n", "source\r", given);
    lib::audit_log("UPDATE\n", "quotation\n", given);
    EXPECT_EQ(lib::snapshot_log_ring().back().message, R"(UPDATE\n: )" + written);
    EXPECT_EQ(lib::snapshot_log_ring().back().source, R"(audit.quotation\n)");
  }
  const std::string runtime = read_file(lib::runtime_log_path());
  const std::string audit = read_file(lib::logs_dir() / "audit.log");
  // Twice the number of cases, as each audit entry adds its copy to the runtime log. A raw line
  // break would raise the count.
  EXPECT_EQ(std::ranges::count(runtime, '\n'), 2 * std::size(cases));
  EXPECT_EQ(std::ranges::count(audit, '\n'), std::size(cases));
  EXPECT_THAT(runtime, HasSubstr(R"([warn\n] source\r                 | a\r\nb)"
                                 "\n"));
  for (const auto& [given, written] : cases)
    EXPECT_THAT(audit, HasSubstr(" | "
                                 R"(UPDATE\n: )" +
                                 written + "\n"));
}

TEST(Log, ATitleCannotForgeAnAuditLine) {
  Driver app;
  // Has the layout of a genuine audit line, so only the escaped line break before it keeps it from
  // passing for one.
  const std::string forged = "2026-01-01 00:00:00.000 [AUDIT] audit.customer               | PURGE: count=3";
  app.ok("quotation_save", {{"opts",
                             {{"customerName", "대한상사"},
                              {"requestText", "볼트"},
                              {"draft", {{"title", "볼트 견적\n" + forged}, {"items", Json::array()}}}}}});
  const Json ring = app.ok("runtime_log_list");
  // The files are read after the program has finished, while the ring had to be asked for before.
  app.finish();

  const std::string audit = read_file(lib::logs_dir() / "audit.log");
  ASSERT_EQ(std::ranges::count(audit, '\n'), 1) << audit;
  EXPECT_THAT(audit, HasSubstr(R"(CREATE: title=볼트 견적\n)" + forged + ", v=1\n"));
  const std::string runtime = read_file(lib::runtime_log_path());
  for (const std::string_view line : text::split(runtime, "\n"))
    EXPECT_FALSE(line.starts_with("2026-01-01")) << line;
  for (const Json& entry : ring) EXPECT_THAT(entry["message"].get<std::string>(), Not(HasSubstr("\n")));
  for (const Json& event : app.log_events())
    EXPECT_THAT(event["message"].get<std::string>(), Not(HasSubstr("\n"))) << event;
}

TEST(Log, TheRingKeepsTheLast500EvenWhenNoFileCanBeWritten) {
  // A plain file in the folder's place makes the log files impossible to create. Logging must go
  // on in memory regardless, and entry 501 pushes out "1".
  write_file(lib::logs_dir(), "a file where the folder belongs");
  for (int number = 1; number <= 501; ++number) lib::app_log("info", "app", std::to_string(number));
  const auto entries = lib::snapshot_log_ring();
  ASSERT_THAT(entries, SizeIs(500));
  EXPECT_EQ(entries.front().message, "2");
  EXPECT_EQ(entries.back().message, "501");
}

TEST(Log, ConcurrentCallsRotateOnceAndLoseNoLine) {
  const fs::path old_generation = lib::logs_dir() / "runtime.log.1";
  // The size is checked before a line is added, so one byte short of full still takes a line and
  // grows past the limit without rotating.
  write_file(lib::runtime_log_path(), std::string(FULL - 1, 'x'));
  lib::app_log("info", "app", "one byte short of full");
  EXPECT_FALSE(fs::exists(old_generation));

  for (int round = 0; round < 10; ++round) {
    write_file(lib::runtime_log_path(), std::string(FULL, 'x'));
    std::vector<std::jthread> threads(8);
    for (auto& thread : threads) thread = std::jthread([] { lib::app_log("info", "app", "line"); });
    // Destroying the threads joins them, so all eight lines are written before the files are
    // examined.
    threads.clear();
    // Exactly full means that no line slipped in before the rotation and that no second rotation
    // replaced the old log with the short new one. All eight lines must then be in the new file.
    EXPECT_EQ(fs::file_size(old_generation), FULL);
    EXPECT_EQ(std::ranges::count(read_file(lib::runtime_log_path()), '\n'), 8);
  }
}

}  // namespace
}  // namespace test
