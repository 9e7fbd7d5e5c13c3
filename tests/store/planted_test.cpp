// A colleague who could once write into the data folder (an earlier version left it open) plants the
// temporary file of a save, a link in its place, or a link in a collection's place, before the owner starts
// the program.
#include <sys/stat.h>

#include "store/store.h"
#include "support/driver.h"
#include "support/other_user.h"
#include "support/testing.h"

namespace test {
namespace {

TEST(PlantedFiles, NoSaveTakesOverATemporaryFileOrLinkThatAColleagueLeftAndTheirCollectionsBecomeTheOwners) {
  if (const auto why = cannot_act_as_others()) GTEST_SKIP() << *why;
  write_file(collection_file(store::CUSTOMERS), R"([{"id": "old", "name": "옛 고객"}])");
  // What the planted temporary file of an earlier version's save left: a collection of the colleague's.
  write_file(collection_file(store::QUOTATIONS), R"([{"id": "q", "title": "견적"}])");
  const fs::path target = home().parent_path() / "colleague/target.json";
  write_file(target, "the colleague's own");
  const fs::path terms = home().parent_path() / "colleague/terms.json";
  write_file(terms, R"([{"id": "t", "term": "남의 용어"}])");
  share_sandbox();
  fs::permissions(collection_file(store::CUSTOMERS).parent_path(), fs::perms::all);
  for (const fs::path& mine : {target.parent_path(), target, terms, collection_file(store::QUOTATIONS)}) {
    fs::permissions(mine, fs::perms::all);
    ASSERT_EQ(::lchown(mine.c_str(), COLLEAGUE, COLLEAGUE), 0);
  }
  const fs::path planted = collection_file(store::CUSTOMERS).native() + ".tmp";
  const fs::path link = collection_file(store::ITEMS).native() + ".tmp";
  plant_file(COLLEAGUE, planted);
  plant_link(COLLEAGUE, target, link);
  plant_link(COLLEAGUE, terms, collection_file(store::TERMS));

  Driver app({.user = OTHER_USER});
  app.ok("customer_save", {{"obj", {{"name", "대한상사"}}}});
  app.ok("item_save", {{"obj", {{"name", "볼트"}, {"defaultCostPrice", 120}}}});
  EXPECT_THAT(app.ok("customer_list"), SizeIs(2));
  // A link of someone else's in the owner's folder leads to their data.
  EXPECT_THAT(json::compact(app.ok("term_list")), Not(HasSubstr("남의 용어")));
  EXPECT_EQ(app.ok("quotation_find", {{"id", "q"}})["title"], "견적");
  app.finish();

  for (const std::string_view collection :
       {store::CUSTOMERS, store::ITEMS, store::TERMS, store::QUOTATIONS}) {
    const fs::path file = collection_file(collection);
    struct stat status{};
    ASSERT_EQ(::lstat(file.c_str(), &status), 0);
    EXPECT_TRUE(S_ISREG(status.st_mode)) << file;
    EXPECT_EQ(status.st_uid, OTHER_USER) << file;
    EXPECT_EQ(status.st_mode & 0777, 0600) << file;
    EXPECT_FALSE(can_read(COLLEAGUE, file)) << file;
    EXPECT_FALSE(can_write(COLLEAGUE, file)) << file;
  }
  EXPECT_EQ(read_file(target), "the colleague's own");
  EXPECT_FALSE(files::is_there(planted));
  EXPECT_FALSE(files::is_there(link));
}

}  // namespace
}  // namespace test
