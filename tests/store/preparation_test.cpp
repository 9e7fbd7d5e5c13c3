/*
 * Shows that work given to store::prepare runs beside the caller and holds back readers and
 * writers of the collections it names, by keeping that work open on a latch while the test looks.
 */
#include <future>
#include <latch>

#include "records.h"

namespace test {
namespace {

using Preparation = WithStore;
using store::ITEMS, store::QUOTATIONS;

TEST_F(Preparation, KeepsOnlyItsCollectionsFromOthersUntilItHasEnded) {
  write_collection(ITEMS, R"([{"id": "item"}])");
  std::latch may_end(1);
  std::promise<void> began;
  store::prepare({QUOTATIONS}, [&] {
    began.set_value();
    ASSERT_TRUE(store::insert(QUOTATIONS, {{"id", "prepared"}}));
    may_end.wait();
  });
  began.get_future().wait();
  // Another collection answers at once, while the prepared one waits for the end of the work.
  EXPECT_EQ(column(store::load(ITEMS).records()), "item");
  std::future<std::string> seen =
      std::async(std::launch::async, [] { return column(store::load(QUOTATIONS).records()); });
  std::future<bool> inserted =
      std::async(std::launch::async, [] { return store::insert(QUOTATIONS, {{"id", "later"}}).has_value(); });
  // A wait of zero only asks whether the load has already ended.
  EXPECT_EQ(seen.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
  may_end.count_down();
  // The waiting load and insert may get their turn in either order, so the load sees one record or
  // both.
  EXPECT_THAT(seen.get(), testing::AnyOf("prepared", "prepared later"));
  EXPECT_TRUE(inserted.get());
  EXPECT_EQ(column(store::load(QUOTATIONS).records()), "prepared later");
}

}  // namespace
}  // namespace test
