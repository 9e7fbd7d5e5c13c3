// The data folder on a network share, where another program may take a collection file away: a sync tool
// that keeps a "conflict" copy moves it, a colleague deletes it. The next save writes it again from what the
// program holds, as it does on a local disk.
#include "support/network_share.h"

#include "records.h"
#include "support/driver.h"

namespace test {
namespace {

struct TakenAway {
  std::string how;
  std::function<void(const fs::path& file)> take;
};

TEST(NetworkShares, ACollectionFileThatAnotherProgramTakesAwayIsWrittenAgainFromMemory) {
  const TakenAway cases[] = {
      {"removed", [](const fs::path& file) { fs::remove(file); }},
      {"moved aside as a conflict copy",
       [](const fs::path& file) { fs::rename(file, file.parent_path() / "quotations (충돌 사본).json"); }},
  };
  for (const TakenAway& each : cases) {
    SCOPED_TRACE(each.how);
    reset_sandbox();
    opt_out_of_samples();
    const NetworkShare share(home() / "server", home() / "share");
    if (!share) GTEST_SKIP() << share.why_not();
    // What the server keeps, as another program there sees it.
    const fs::path served = home() / "server/tallydesk/data/quotations.json";
    Driver app(Driver::Options{.environment = {{"XDG_DATA_HOME", (home() / "share").native()}}});
    const Json items = Json::array({{{"name", "박스"}, {"qty", 2}, {"unitPrice", 1000}}});
    const auto save = [&](std::string_view title) {
      return app.ok("quotation_save",
                    {{"opts", {{"customerName", "누리"}, {"draft", {{"title", title}, {"items", items}}}}}});
    };
    const std::string id = save("첫 견적")["quotation"]["id"].get<std::string>();
    ASSERT_TRUE(fs::exists(served));

    each.take(served);
    app.ok("quotation_update", {{"id", id}, {"patch", {{"title", "고친 견적"}}}});
    save("둘째 견적");
    EXPECT_EQ(column(read_json(served), "title"), "고친 견적 둘째 견적");
    each.take(served);
    save("셋째 견적");
    EXPECT_EQ(column(read_json(served), "title"), "고친 견적 둘째 견적 셋째 견적");
  }
}

}  // namespace
}  // namespace test
