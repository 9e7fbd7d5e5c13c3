/*
 * Checks how the company profile is patched, cleared and kept on disk as one JSON file. The tests
 * send patches through a `Driver`, then compare the answer with the file and the audit log. A
 * refused or failed patch must leave the profile as it was, and a damaged file is kept aside when
 * a new one takes its place.
 */
#include <set>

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
  // The merge is shallow: `extra` is replaced as a whole and loses `a`, and null is stored instead
  // of removing `fax`.
  const Json merged = {{"name", "한빛"}, {"fax", nullptr}, {"extra", {{"b", 2}}}};
  EXPECT_EQ(app.ok("company_profile_set", patch({{"fax", nullptr}, {"extra", {{"b", 2}}}})), merged);
  // A patch that is no object changes nothing, yet it is logged like the others, hence three audit
  // entries.
  EXPECT_EQ(app.ok("company_profile_set", patch(7)), merged);
  EXPECT_EQ(read_file(profile_file()), json::pretty(merged));
  EXPECT_EQ(app.audit(), std::vector<std::string>(3, "audit.company_profile UPDATE: 프로필 저장"));

  app.ok("company_profile_clear");
  EXPECT_FALSE(fs::exists(profile_file()));
}

TEST(CompanyProfile, TakesOnlyPicturesThatCarryThemselves) {
  Driver app;
  for (const Json& picture : R"(["data:image/png;base64,iVBORw0KGgo=", "data:image/svg+xml;base64,PHN2Zz4=",
                                 "", null])"_json)
    EXPECT_EQ(app.ok("company_profile_set", patch({{"logoDataUrl", picture}}))["logoDataUrl"], picture);
  // The raw string needs the delimiter `json`, because `alert(1)"` contains the `)"` that would
  // end a plain one.
  for (const Json& address : R"json(["https://tracker.example/logo.png", "//tracker.example/l.png",
      "data:text/html;base64,PHNjcmlwdD4=", "data:image/png,<svg onload=x>",
      "data:image/png;base64,AAAA\" onerror=\"x", "DATA:image/png;base64,AA", "javascript:alert(1)",
      "data:;base64,AA", 7])json"_json) {
    EXPECT_EQ(app.error("company_profile_set", patch({{"name", "x"}, {"stampDataUrl", address}})),
              "stampDataUrl 에는 그림 파일만 넣을 수 있습니다 (data:image/…;base64, 형식)")
        << address;
  }
  // Null was the last accepted picture, and `name` is absent because a refused picture rejects its
  // whole patch.
  EXPECT_EQ(app.ok("company_profile_get"), Json({{"logoDataUrl", nullptr}}));
}

TEST(CompanyProfile, ARefusedPatchChangesNothing) {
  const std::string prefix = "data:image/png;base64,";
  // The limit covers the whole address: the prefix has 22 characters, so 1023978 times A makes
  // exactly 1024000, and one more is refused.
  const std::string largest = prefix + std::string(1'024'000 - prefix.size(), 'A');
  Driver app;
  const Json stored = app.ok("company_profile_set", patch({{"logoDataUrl", largest}}));

  EXPECT_EQ(
      app.error("company_profile_set",
                patch({{"name", "x"}, {"signatureDataUrl", largest + "A"}, {"stampDataUrl", largest + "A"}})),
      "stampDataUrl 이미지가 너무 큽니다 (최대 500KB 원본)");
  const BlockedWrites blocked(profile_file());
  EXPECT_THAT(app.error("company_profile_set", patch({{"name", "x"}})), HasSubstr("os error"));

  // Compared as a bool, since EXPECT_EQ would print the huge picture on failure.
  EXPECT_TRUE(app.ok("company_profile_get") == stored);
  EXPECT_THAT(app.audit(), SizeIs(1));
}

/// What was set aside beside the profile.
std::multiset<std::string> kept_profiles() {
  std::multiset<std::string> kept;
  for (const auto& entry : fs::directory_iterator(profile_file().parent_path())) {
    if (entry.path().filename().native().starts_with("companyProfile.json.damaged"))
      kept.insert(read_file(entry));
  }
  return kept;
}

TEST(CompanyProfile, StartsAnewOverAFileThatHoldsNoObjectAndKeepsItAside) {
  Driver app;
  std::multiset<std::string> kept;
  const std::string short_profile =
      R"({"name": "한빛", "ceo": "이", "logoDataUrl": "data:image/png;base64,iVBO")";
  // Broken text reads as an empty object and `[1]` as it stands, but the patch starts from an
  // empty object in both cases. The second file set aside must not replace the first.
  for (const auto& [content, read] :
       {std::pair(short_profile, Json::object()), std::pair(std::string("[1]"), Json::array({1}))}) {
    write_file(profile_file(), content);
    EXPECT_EQ(app.ok("company_profile_get"), read);
    EXPECT_EQ(app.ok("company_profile_set", patch({{"fax", "1"}})), Json({{"fax", "1"}}));
    kept.insert(content);
    EXPECT_EQ(kept_profiles(), kept);
  }
}

TEST(CompanyProfile, OneThatCannotBeReadIsNotWrittenOver) {
  write_file(profile_file(), R"({"name": "한빛"})");
  Driver app(forbidding(profile_file()));
  EXPECT_EQ(app.error("company_profile_set", patch({{"fax", "1"}})),
            "companyProfile.json 파일을 읽을 수 없습니다: Permission denied (os error 13)");
  app.finish();
  // Permission comes back after the backend has ended, so that the test can read the file itself.
  fs::permissions(profile_file(), fs::perms::owner_read);
  EXPECT_EQ(read_file(profile_file()), R"({"name": "한빛"})");
  EXPECT_THAT(kept_profiles(), IsEmpty());
  EXPECT_THAT(app.audit(), IsEmpty());
}

}  // namespace
}  // namespace test
