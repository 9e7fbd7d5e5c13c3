#include <csignal>

#include <gmock/gmock.h>

#include "support/sandbox.h"

namespace {

class FreshSandbox : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { test::reset_sandbox(); }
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
