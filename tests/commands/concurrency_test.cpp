/*
 * Checks two ways of running side by side: many commands within one driver, and several drivers
 * over one data folder. In the first test, latches hold 64 model calls open while further commands
 * go through the same driver. In the second, a rival process is turned away, then let in once the
 * holder has finished or been killed.
 */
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
  // Sent without awaiting, so one thread can have 64 calls under way.
  for (auto& call : waiting) call = app.send("llm_test_call", args);
  // Passes once the peer holds all 64 calls together, since no handler returns before the release.
  all_waiting.wait();

  llm.will_answer(chat_text("at once"));
  EXPECT_EQ(app.ok("llm_test_call", args)["ok"], true);
  EXPECT_EQ(app.ok("llm_status")["ready"], true);

  // Must precede the awaits, whose answers hang on this latch.
  released.count_down();
  for (const auto call : waiting) EXPECT_EQ(app.await(call).value()["ok"], true);
}

TEST(Concurrency, ASecondDriverKeepsOffTheDataThatTheFirstServes) {
  write_file(roaming_folder() / "user-state.json", R"({"seedOptOut": true})");
  Driver first;
  first.ok("customer_save", {{"obj", {{"name", "누리"}}}});
  {
    Driver second;
    // Let in, it would write its own records over those that the first saved.
    EXPECT_THROW(second.ok("customer_save", {{"obj", {{"name", "한결"}}}}), std::runtime_error);
    EXPECT_EQ(second.exit_code(), 1);
    EXPECT_THAT(second.trace(), HasSubstr("is in use by another process of the program"));
  }
  first.ok("customer_save", {{"obj", {{"name", "가람"}}}});
  first.finish();

  // The claim ends with its process, even with one that was killed.
  Driver third;
  EXPECT_THAT(each(third.ok("customer_list"), "name"), testing::UnorderedElementsAre("누리", "가람"));
  third.kill();
  Driver().ok("customer_list");
}

}  // namespace
}  // namespace test
