#include <latch>

#include "support/chat_peer.h"
#include "support/driver.h"
#include "support/testing.h"

namespace test {
namespace {

TEST(Concurrency, WaitingCommandsHoldUpNoOther) {
  constexpr int WAITING = 64;
  std::latch all_waiting(WAITING);
  std::latch released(1);
  ChatPeer llm([&](const ChatCall&) {
    all_waiting.count_down();
    released.wait();
    return chat_text("late");
  });
  llm.configure();
  Driver app;
  const Json args = {{"providerId", "velmont"}};
  std::vector<std::int64_t> waiting(WAITING);
  for (auto& call : waiting) call = app.send("llm_test_call", args);
  all_waiting.wait();

  llm.will_answer(chat_text("at once"));
  EXPECT_EQ(app.ok("llm_test_call", args)["ok"], true);
  EXPECT_EQ(app.ok("llm_status")["ready"], true);

  released.count_down();
  for (const auto call : waiting) EXPECT_EQ(app.await(call).value()["ok"], true);
}

}  // namespace
}  // namespace test
