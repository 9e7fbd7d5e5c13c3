#include "store/credentials.h"

#include <thread>

#include "base/crypto.h"
#include "support/testing.h"

namespace test {
namespace {

struct Vault : testing::Test {
  void SetUp() override { ASSERT_TRUE(credentials::init()); }

  /// Puts the members in place of the file, and reads it as a new start would.
  void replace_file(const Json& members) {
    write_file(file, json::compact(members));
    ASSERT_TRUE(credentials::init());
  }

  const fs::path file = local_folder() / "credentials.json";
  const fs::path key_file = local_folder() / "credentials.key";
};

TEST_F(Vault, KeepsSecretsSealedAndPrivate) {
  const Json tokens = {{"refresh", "r"}, {"access", "a"}};
  ASSERT_TRUE(credentials::set("key", "sk-비밀"));
  ASSERT_TRUE(credentials::set("again", "sk-비밀"));
  ASSERT_TRUE(credentials::set("empty", ""));
  ASSERT_TRUE(credentials::set_json("tokens", tokens));
  ASSERT_TRUE(credentials::init());

  EXPECT_EQ(credentials::get("key"), "sk-비밀");
  EXPECT_EQ(credentials::get("empty"), "");
  EXPECT_EQ(credentials::get("tokens"), R"({"access":"a","refresh":"r"})");
  EXPECT_EQ(credentials::get_json("tokens").value(), tokens);
  EXPECT_FALSE(credentials::get_json("key") || credentials::get("unknown") ||
               credentials::contains("unknown"));

  const Json stored = read_json(file);
  EXPECT_EQ(read_file(file), stored.dump(2));
  EXPECT_NE(stored["key"], stored["again"]);
  EXPECT_THAT(crypto::from_base64(json::text_or(stored, "key")).value(), Not(HasSubstr("sk-비밀")));
  for (const fs::path& path : {file, key_file}) EXPECT_EQ(fs::status(path).permissions(), fs::perms(0600));

  ASSERT_TRUE(credentials::set_json("tokens", std::nullopt));
  EXPECT_FALSE(read_json(file).contains("tokens"));
}

TEST_F(Vault, WhatCannotBeOpenedReadsAsNoneAndStaysInTheFile) {
  ASSERT_TRUE(credentials::set("good", "secret!"));
  ASSERT_TRUE(credentials::set("no text", "\xFF"));
  Json members = read_json(file);
  const std::string good = members["good"].get<std::string>();
  const std::string blob = crypto::from_base64(good).value();
  ASSERT_THAT(good, EndsWith("="));
  members.update({{"number", 5}, {"unpadded", good.substr(0, good.find('='))}});
  for (size_t at = 0; at < blob.size(); ++at) {
    std::string changed = blob;
    changed[at] ^= 1;
    members[fmt::format("changed {}", at)] = crypto::to_base64(changed);
    members[fmt::format("cut {}", at)] = crypto::to_base64(blob.substr(0, at));
  }
  replace_file(members);

  for (const auto& [key, value] : members.items()) {
    EXPECT_TRUE(credentials::contains(key));
    EXPECT_EQ(credentials::get(key).has_value(), key == "good") << key;
  }
  ASSERT_TRUE(credentials::set("unknown", std::nullopt));
  EXPECT_EQ(read_json(file), members);
}

TEST_F(Vault, ACopyWithoutTheUsersKeyOpensNothing) {
  ASSERT_TRUE(credentials::set("theirs", "secret"));
  fs::remove(key_file);
  EXPECT_FALSE(credentials::get("theirs"));
  EXPECT_FALSE(fs::exists(key_file));

  ASSERT_TRUE(credentials::set("mine", "secret"));
  EXPECT_FALSE(credentials::get("theirs"));
}

TEST_F(Vault, AFailedWriteIsReportedAndMadeUpForByTheNext) {
  replace_file(Json::array({1}));
  ASSERT_TRUE(credentials::set("key", "old"));
  {
    const BlockedWrites blocked(file);
    EXPECT_THAT(error_of(credentials::set("key", "new")), HasSubstr("os error"));
    EXPECT_FALSE(credentials::set("other", std::nullopt));
  }
  EXPECT_EQ(credentials::get("key"), "new");
  ASSERT_TRUE(credentials::set("other", std::nullopt));
  ASSERT_TRUE(credentials::init());
  EXPECT_EQ(credentials::get("key"), "new");

  // A key that is there but cannot be read just now is never replaced.
  fs::remove(key_file);
  fs::create_symlink("unmounted/key", key_file);
  EXPECT_EQ(error_of(credentials::set("other", "new")),
            fmt::format(
                "키를 암호화하지 못했습니다. 키링을 쓸 수 없어 암호화 키를 파일에 두려 했으나 실패했습니다: "
                "{}: No such file or directory (os error 2)",
                key_file.native()));
  EXPECT_TRUE(fs::is_symlink(key_file));
  EXPECT_THAT(read_json(file), SizeIs(1));
}

TEST_F(Vault, ThreadsAgreeOnOneKeyAndKeepEachOthersSecrets) {
  const std::string keys[] = {"a", "b", "c", "d", "e", "f", "g", "h"};
  std::vector<std::jthread> threads;
  for (const std::string& key : keys) threads.emplace_back([&] { EXPECT_TRUE(credentials::set(key, key)); });
  threads.clear();
  ASSERT_TRUE(credentials::init());
  for (const std::string& key : keys) EXPECT_EQ(credentials::get(key), key);
}

}  // namespace
}  // namespace test
