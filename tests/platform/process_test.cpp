/*
 * Runs real shell scripts through the process runner to check how it collects output, when it
 * returns and what it kills at the time limit.
 */
#include "platform/process.h"

#include <csignal>

#include <fcntl.h>
#include <sys/file.h>

#include "base/descriptor.h"
#include "support/testing.h"

namespace test {
namespace {

Result<process::Output> run_script(const std::string& script,
                                   std::chrono::milliseconds limit = std::chrono::minutes(2)) {
  return process::run({"sh", "-c", script}, limit);
}

TEST(Process, ReadsBothOutputsHoweverMuchTheyHold) {
  // Standard error is filled first and far beyond a pipe's capacity, so a reader that emptied
  // standard output first would deadlock. The cat ends only if its input does.
  const auto output = run_script("head -c 3000000 /dev/zero >&2; cat; head -c 200000 /dev/zero; exit 3");
  ASSERT_TRUE(output) << output.error();
  EXPECT_FALSE(output->succeeded);
  EXPECT_EQ(output->out.size(), 200'000);
  // Standard error is cut at 1 MiB, while the 200,000 bytes of standard output arrive whole.
  EXPECT_EQ(output->err.size(), 1 << 20);
}

TEST(Process, DoesNotWaitForWhatTheProgramLeavesRunning) {
  // The sleep inherits the output pipe, so waiting for the pipe to close would take ten minutes.
  const auto output = run_script("sleep 600 & echo $!", std::chrono::hours(1));
  ASSERT_TRUE(output) << output.error();
  EXPECT_TRUE(output->succeeded);
  // Succeeds only if the sleep is still there, and ends it.
  EXPECT_EQ(::kill(std::stoi(output->out), SIGKILL), 0);
}

TEST(Process, EndsALateProgramWithAllThatItStarted) {
  write_file("held", "");
  const auto output = run_script("flock held sleep 600 & yes", std::chrono::milliseconds(300));
  EXPECT_THAT(error_of(output), HasSubstr("시간 초과"));

  // Comes back only once the grandchild, which holds the lock, is gone.
  const Descriptor held(::open("held", O_RDONLY | O_CLOEXEC));
  EXPECT_EQ(::flock(held.get(), LOCK_EX), 0);
}

TEST(Process, CanAnswerALateProgramWithWhatItPrinted) {
  // Unlike run, which gives an error at the limit, this keeps both outputs.
  const auto output = process::run_to_limit({"sh", "-c", "echo begun; echo stuck >&2; exec sleep 600"},
                                            std::chrono::seconds(2));
  ASSERT_TRUE(output) << output.error();
  EXPECT_TRUE(output->timed_out);
  EXPECT_FALSE(output->succeeded);
  EXPECT_EQ(output->out, "begun\n");
  EXPECT_EQ(output->err, "stuck\n");
}

}  // namespace
}  // namespace test
