/*
 * Runs the file functions against real files, pipes and folders, and checks what is on disk
 * afterwards or what a read refuses.
 */
#include "base/files.h"

#include <set>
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
        // An empty read fails here as well: seen[0] is then the terminating NUL, and a run of
        // 200,000 NULs does not equal an empty string.
        EXPECT_TRUE(seen == std::string(SIZE, seen[0]));
      }
    });
  }
}

TEST(Files, WhatACrashLeftBehindDoesNotShowInTheNextWrite) {
  // The leftover is longer than "new" and has ordinary permissions, so a write that took it over
  // without emptying or restricting it would fail one of the two checks below.
  write_file("vault.json.tmp", "a long text that anyone may read");
  ASSERT_TRUE(files::write("vault.json", "new", files::Access::OwnerOnly));
  EXPECT_EQ(read_file("vault.json"), "new");
  EXPECT_EQ(fs::status("vault.json").permissions(), fs::perms(0600));
}

TEST(Files, RefusesPipesAndPathsThatANulWouldCutShort) {
  ASSERT_EQ(::mkfifo("pipe", 0600), 0);
  // A plain blocking open would wait for a writer that never comes, so the refusal has to come
  // without waiting.
  EXPECT_FALSE(files::read("pipe"));
  // The explicit length keeps the NUL; a C call would stop at it and create "a".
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

TEST(Files, AHeldFolderListsEveryEntryWithItsTypeEachTimeItIsAsked) {
  // Far more names than one read of the listing takes in.
  std::set<std::pair<std::string, fs::file_type>> expected;
  for (int file = 0; file < 2000; ++file) {
    const std::string name = fmt::format("{:0>40}.txt", file);
    write_file("folder/" + name, "");
    expected.emplace(name, fs::file_type::regular);
  }
  fs::create_directory("folder/sub");
  fs::create_directory_symlink("sub", "folder/link");
  expected.insert({{"sub", fs::file_type::directory}, {"link", fs::file_type::symlink}});
  const files::OpenFolder folder = files::OpenFolder::open("folder").value();
  // Reading a folder moves its position, so a second listing that did not start over would come
  // back short.
  for (int time = 1; time <= 2; ++time) {
    const auto entries = folder.entries();
    // The sizes are compared first because a set would hide an entry listed twice.
    EXPECT_EQ(entries.size(), expected.size()) << time;
    EXPECT_EQ(std::set(entries.begin(), entries.end()), expected) << time;
  }
}

}  // namespace
}  // namespace test
