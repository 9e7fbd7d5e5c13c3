#include "base/files.h"

#include <thread>

#include <sys/stat.h>

#include "support/testing.h"

namespace test {
namespace {

TEST(Files, ConcurrentWritersNeverMixTheirContent) {
  constexpr size_t SIZE = 200'000;
  std::vector<std::jthread> writers;
  for (const char filler : {'a', 'b', 'c', 'd'}) {
    writers.emplace_back([filler] {
      for (int round = 0; round < 20; ++round) {
        const Result<> written = files::write("shared.txt", std::string(SIZE, filler));
        EXPECT_TRUE(written) << error_of(written);
        const std::string seen = read_file("shared.txt");
        EXPECT_TRUE(seen == std::string(SIZE, seen[0]));
      }
    });
  }
}

TEST(Files, WhatACrashLeftBehindDoesNotShowInTheNextWrite) {
  write_file("vault.json.tmp", "a long text that anyone may read");
  ASSERT_TRUE(files::write("vault.json", "new", files::Access::OwnerOnly));
  EXPECT_EQ(read_file("vault.json"), "new");
  EXPECT_EQ(fs::status("vault.json").permissions(), fs::perms(0600));
}

TEST(Files, RefusesPipesAndPathsThatANulWouldCutShort) {
  ASSERT_EQ(::mkfifo("pipe", 0600), 0);
  EXPECT_FALSE(files::read("pipe"));
  EXPECT_FALSE(files::write(std::string("a\0b", 3), "x"));
  EXPECT_FALSE(fs::exists("a"));
}

TEST(Files, SettingAsideNeverReplacesAnEarlierCopy) {
  write_file("items.json", "first");
  const fs::path first = files::set_aside("items.json").value();
  write_file("items.json", "second");
  const fs::path second = files::set_aside("items.json").value();
  EXPECT_EQ(read_file(first), "first");
  EXPECT_EQ(read_file(second), "second");
}

}  // namespace
}  // namespace test
