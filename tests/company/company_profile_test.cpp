#include "support/driver.h"
#include "support/testing.h"

namespace test {
namespace {

fs::path profile_file() {
  return local_folder() / "data/companyProfile.json";
}

Json patch(const Json& members) {
  return {{"patch", members}};
}

TEST(CompanyProfile, MergesPatchesAndIsCleared) {
  Driver app;
  EXPECT_EQ(app.ok("company_profile_get"), Json::object());
  EXPECT_EQ(app.ok("company_profile_clear"), nullptr);

  app.ok("company_profile_set", patch({{"name", "한빛"}, {"fax", "1"}, {"extra", {{"a", 1}}}}));
  const Json merged = {{"name", "한빛"}, {"fax", nullptr}, {"extra", {{"b", 2}}}};
  EXPECT_EQ(app.ok("company_profile_set", patch({{"fax", nullptr}, {"extra", {{"b", 2}}}})), merged);
  EXPECT_EQ(app.ok("company_profile_set", patch(7)), merged);
  EXPECT_EQ(read_file(profile_file()), json::pretty(merged));
  EXPECT_EQ(app.audit(), std::vector<std::string>(3, "audit.company_profile UPDATE: 프로필 저장"));

  app.ok("company_profile_clear");
  EXPECT_FALSE(fs::exists(profile_file()));
}

TEST(CompanyProfile, ARefusedPatchChangesNothing) {
  const std::string largest(1'024'000, 'A');
  Driver app;
  const Json stored = app.ok("company_profile_set", patch({{"logoDataUrl", largest}}));

  EXPECT_EQ(
      app.error("company_profile_set",
                patch({{"name", "x"}, {"signatureDataUrl", largest + "A"}, {"stampDataUrl", largest + "A"}})),
      "stampDataUrl 이미지가 너무 큽니다 (최대 500KB 원본)");
  const BlockedWrites blocked(profile_file());
  EXPECT_THAT(app.error("company_profile_set", patch({{"name", "x"}})), HasSubstr("os error"));

  EXPECT_TRUE(app.ok("company_profile_get") == stored);
  EXPECT_THAT(app.audit(), SizeIs(1));
}

TEST(CompanyProfile, StartsAnewOverAFileThatHoldsNoObject) {
  Driver app;
  for (const auto& [content, read] :
       {std::pair("{\"name\":", Json::object()), std::pair("[1]", Json::array({1}))}) {
    write_file(profile_file(), content);
    EXPECT_EQ(app.ok("company_profile_get"), read);
    EXPECT_EQ(app.ok("company_profile_set", patch({{"ceo", "김"}})), Json({{"ceo", "김"}}));
  }
}

}  // namespace
}  // namespace test
