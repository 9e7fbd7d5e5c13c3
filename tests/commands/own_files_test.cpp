// What the program keeps of the company stays the owner's alone: no other user on the computer may read or
// rewrite it, whatever the umask.
#include <sys/stat.h>

#include "support/driver.h"
#include "support/other_user.h"
#include "support/testing.h"

namespace test {
namespace {

mode_t mode_of(const fs::path& path) {
  struct stat status{};
  if (::lstat(path.c_str(), &status) != 0) throw std::runtime_error(files::os_error());
  return status.st_mode & 07777;
}

/// The umask for as long as it lives; the driver inherits it.
class Umask {
 public:
  explicit Umask(mode_t mask) : before_(::umask(mask)) {}
  Umask(const Umask&) = delete;
  ~Umask() { ::umask(before_); }

 private:
  mode_t before_;
};

/// What an earlier version left behind under the same umask, group and others included.
void leave_open_files(mode_t mask) {
  write_file(collection_file("customers"), R"([{"id": "old", "name": "옛 고객"}])");
  write_file(local_folder() / "logs/audit.log", "earlier lines\n");
  write_file(roaming_folder() / "user-state.json", "{}");
  write_file(local_folder() / "webview/storage/page.db", "page storage");
  for (const fs::path& folder :
       {local_folder(), local_folder() / "data", local_folder() / "logs", local_folder() / "webview/storage"})
    fs::permissions(folder, fs::perms(0777 & ~mask));
  for (const fs::path& file :
       {collection_file("customers"), local_folder() / "logs/audit.log", roaming_folder() / "user-state.json",
        local_folder() / "webview/storage/page.db"})
    fs::permissions(file, fs::perms(0666 & ~mask));
}

/// Touches every kind of file the program keeps: records, costs, quotations, the profile with its bank
/// account, the corpus, the templates' index, a key, an error report, the logs and the user's state.
std::string work_with(Driver& app) {
  app.ok("customer_save", {{"obj", {{"name", "대한상사"}, {"phone", "02-123-4567"}}}});
  app.ok("item_save", {{"obj", {{"name", "볼트"}, {"defaultCostPrice", 120}}}});
  const Json saved =
      app.ok("quotation_save", {{"opts",
                                 {{"customerName", "대한상사"},
                                  {"requestText", "볼트 100개"},
                                  {"draft", {{"title", "볼트 견적"}, {"items", Json::array()}}}}}});
  app.ok("company_profile_set", {{"patch", {{"name", "우리회사"}, {"bankAccount", "국민 123-456"}}}});
  app.ok("llm_set_key", {{"providerId", "openai"}, {"key", "sk-private"}});
  app.ok("errors_capture", {{"payload", {{"message", "한 번의 오류"}}}});
  app.ok("user_state_set", {{"key", "seenOnboarding"}, {"value", true}});
  write_file(home() / "docs/안내.txt", "회사 안내문: 볼트는 국산만 씁니다.");
  app.ok("corpus_index_folder", {{"path", (home() / "docs").native()}});
  app.ok("company_templates_scan");
  const Json exported = app.ok("quotation_export_xlsx", {{"id", saved["quotation"]["id"]}});
  app.finish();
  return exported["path"].get<std::string>();
}

/// The program's own folders and files, each with its mode where that is not the owner's alone.
std::vector<std::string> open_to_others() {
  std::vector<std::string> found;
  for (const fs::path& top : {local_folder(), roaming_folder()}) {
    for (const auto& entry : fs::recursive_directory_iterator(top)) {
      const mode_t mode = mode_of(entry.path());
      const bool is_folder = entry.symlink_status().type() == fs::file_type::directory;
      if (mode != (is_folder ? 0700 : 0600))
        found.push_back(fmt::format("{:o} {}", mode, entry.path().native()));
    }
    if (mode_of(top) != 0700) found.push_back(fmt::format("{:o} {}", mode_of(top), top.native()));
  }
  return found;
}

TEST(OwnFiles, AreTheOwnersAloneWhateverTheUmaskAndAnEarlierVersionLeftThemOpen) {
  const std::optional<std::string> alone = cannot_act_as_others();
  for (const mode_t mask : {022, 002}) {
    SCOPED_TRACE(fmt::format("umask {:03o}", mask));
    reset_sandbox();
    const Umask umask(mask);
    leave_open_files(mask);
    Driver::Options options;
    if (!alone) {
      share_sandbox();
      options.user = OTHER_USER;
    }
    Driver app(options);
    const fs::path document = work_with(app);

    EXPECT_THAT(open_to_others(), IsEmpty());
    // Documents are made for sending, and keep the user's habits.
    EXPECT_EQ(mode_of(document), 0666 & ~mask);
    EXPECT_EQ(mode_of(document.parent_path()), 0777 & ~mask);
    if (alone) continue;

    // A colleague in the owner's group: under umask 002 the group could rewrite what it could reach.
    const std::vector<gid_t> owners_group{OTHER_USER};
    for (const auto& entry : fs::recursive_directory_iterator(home() / ".local")) {
      if (!entry.is_regular_file()) continue;
      EXPECT_FALSE(can_read(COLLEAGUE, entry.path(), owners_group)) << entry.path();
      EXPECT_FALSE(can_write(COLLEAGUE, entry.path(), owners_group)) << entry.path();
    }
    for (const auto& entry : fs::recursive_directory_iterator(home() / ".config")) {
      if (!entry.is_regular_file()) continue;
      EXPECT_FALSE(can_read(COLLEAGUE, entry.path(), owners_group)) << entry.path();
    }
    EXPECT_TRUE(can_read(COLLEAGUE, document, owners_group));
  }
  if (alone) GTEST_SKIP() << "the modes are right; " << *alone << ", so no other user tried to reach them";
}

}  // namespace
}  // namespace test
