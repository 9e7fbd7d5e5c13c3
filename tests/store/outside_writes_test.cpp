// What a save writes whatever another program, the file system or the kernel does meanwhile: exactly what the
// store's records would write from scratch, or nothing.
#include <map>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "records.h"
#include "support/driver.h"
#include "support/small_disk.h"

namespace test {
namespace {

/// Terms "t00" to "t39", each with the definition "aaaa" and a body of `size` bytes, written as the store
/// writes them.
Json terms(size_t size = 100) {
  Json all = Json::array();
  for (int n = 0; n < 40; ++n) {
    all.push_back({{"id", fmt::format("t{:02}", n)},
                   {"term", "용어"},
                   {"definition", "aaaa"},
                   {"body", std::string(size, 'x')}});
  }
  return all;
}

/// The definitions on disk, by id.
std::map<std::string, std::string> definitions() {
  std::map<std::string, std::string> found;
  for (const Json& term : read_collection("terms"))
    found[std::string(json::text_or(term, "id"))] = json::text_or(term, "definition");
  return found;
}

std::map<std::string, std::string> as_stored() {
  std::map<std::string, std::string> all;
  for (int n = 0; n < 40; ++n) all[fmt::format("t{:02}", n)] = "aaaa";
  return all;
}

std::int64_t changed_second(const fs::path& path) {
  struct stat status{};
  if (::stat(path.c_str(), &status) != 0) throw std::runtime_error(files::os_error());
  return std::max(status.st_mtim.tv_sec, status.st_ctim.tv_sec);
}

/// Writes into the file where it stands, as an editor that saves in place does: t05's definition becomes
/// "bbbb", or, keeping the file's size, "aa" while t06's becomes "aaaaaa".
void write_in_place(const fs::path& path, bool same_lengths) {
  std::string text = read_file(path);
  const size_t first = text.find("\"aaaa\"", text.find("\"t05\"") - 40);
  const size_t second = text.find("\"aaaa\"", text.find("\"t06\"") - 40);
  ASSERT_NE(second, std::string::npos);
  if (same_lengths) {
    text.replace(first, 6, "\"bbbb\"");
  } else {
    text.replace(second, 6, "\"aaaaaa\"");
    text.replace(first, 6, "\"aa\"");
  }
  const Descriptor file(::open(path.c_str(), O_WRONLY));
  ASSERT_TRUE(file);
  ASSERT_EQ(::pwrite(file.get(), text.data() + first, text.size() - first, static_cast<off_t>(first)),
            static_cast<ssize_t>(text.size() - first));
}

TEST(OutsideWrites, AnotherProgramsWriteWithinOneTickOfTheClockIsNeverCopied) {
  WholeSecondDisk disk(local_folder() / "data", 32 << 20);
  if (!disk) GTEST_SKIP() << disk.why_not();
  opt_out_of_samples();
  const fs::path file = collection_file("terms");
  for (const bool same_lengths : {true, false}) {
    SCOPED_TRACE(same_lengths ? "same lengths" : "lengths changed");
    write_collection("terms", json::pretty(terms()));
    Driver app;
    // The time stamps show whole seconds: a write in the same second as the store's own leaves them as they
    // were. A round that crosses a second is tried again.
    for (int round = 0;; ++round) {
      ASSERT_LT(round, 50);
      app.ok("term_save", {{"obj", {{"id", "t00"}, {"definition", "aaaa"}, {"round", round}}}});
      const std::int64_t saved = changed_second(file);
      write_in_place(file, same_lengths);
      if (changed_second(file) == saved) break;
    }
    app.ok("term_save", {{"obj", {{"id", "t01"}, {"definition", "aaaa"}}}});
    EXPECT_EQ(definitions(), as_stored());
    app.finish();
    EXPECT_EQ(Driver().ok("term_list").size(), 40);
  }
}

TEST(OutsideWrites, ACopyThatTheKernelRefusesIsMadeTheOrdinaryWay) {
  if (std::system("strace -qq -o /dev/null true >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "strace, which makes the kernel refuse the copy, cannot trace here";
  opt_out_of_samples();
  for (const char* refusal : {"ENOSYS", "EXDEV", "EPERM", "EOPNOTSUPP", "EINVAL"}) {
    SCOPED_TRACE(refusal);
    // Well above a megabyte, which was copied inside the kernel.
    write_collection("terms", json::pretty(terms(64 << 10)));
    Driver app(Driver::Options{.run_under = {
#if defined(__SANITIZE_ADDRESS__)
                                   // The leak check stops the process's threads as a tracer would, and a
                                   // process that strace traces cannot be traced a second time.
                                   "env", "ASAN_OPTIONS=detect_leaks=0",
#endif
                                   "strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=copy_file_range",
                                   "-e", fmt::format("inject=copy_file_range:error={}", refusal), "--"}});
    for (const char* id : {"t00", "t01"})
      app.ok("term_save", {{"obj", {{"id", id}, {"definition", "aaaa"}, {"saved", true}}}});
    app.finish();
    EXPECT_EQ(definitions(), as_stored());
    EXPECT_EQ(read_collection("terms")[1]["saved"], true);
  }
}

TEST(OutsideWrites, ACollectionFileThatIsTheOwnersLinkIsWrittenWhereItLeads) {
  opt_out_of_samples();
  const fs::path elsewhere = home() / "other disk/terms.json";
  write_file(elsewhere, json::pretty(terms()));
  fs::create_directories(collection_file("terms").parent_path());
  fs::create_symlink(elsewhere, collection_file("terms"));
  {
    Driver app;
    app.ok("term_save", {{"obj", {{"id", "t00"}, {"definition", "bbbb"}}}});
    app.ok("term_save", {{"obj", {{"term", "새 용어"}}}});
  }
  EXPECT_TRUE(fs::is_symlink(collection_file("terms")));
  const Json stored = read_json(elsewhere);
  EXPECT_THAT(stored, SizeIs(41));
  EXPECT_EQ(stored[0]["definition"], "bbbb");
  EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere.parent_path()), fs::directory_iterator()), 1);
  EXPECT_EQ(Driver().ok("term_list").size(), 41);
}

}  // namespace
}  // namespace test
