#include <csignal>

#include <gmock/gmock.h>

#include "platform/tasks.h"
#include "support/sandbox.h"

namespace {

class FreshSandbox : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { test::reset_sandbox(); }
  // What a test left running, such as a file written in the background, ends inside its own sandbox.
  void OnTestEnd(const testing::TestInfo&) override { tasks::wait_for_all(); }
};

}  // namespace

int main(int argc, char** argv) {
  std::signal(SIGPIPE, SIG_IGN);
  testing::InitGoogleMock(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new FreshSandbox);
  const int status = RUN_ALL_TESTS();
  test::remove_sandbox();
  return status;
}
