// The program's folders on the disks that small offices share, a stick or a partition in vfat, exFAT or
// NTFS, whose file systems keep no Unix modes. Every save works there as anywhere, and the program says where
// the other users of the computer may read what it keeps.
#include <sys/mount.h>

#include "base/folder_texts.h"
#include "support/driver.h"
#include "support/foreign_disk.h"
#include "support/other_user.h"
#include "support/testing.h"

namespace test {
namespace {

fs::path stick() {
  return home() / "stick";
}

fs::path local_on_stick() {
  return stick() / "share/tallydesk";
}

fs::path roaming_on_stick() {
  return stick() / "config/tallydesk";
}

Driver::Options folders_on_stick() {
  Driver::Options options;
  options.environment = {{"XDG_DATA_HOME", (stick() / "share").native()},
                         {"XDG_CONFIG_HOME", (stick() / "config").native()}};
  return options;
}

/// The first element whose `key` is `value`.
Json with(const Json& elements, std::string_view key, std::string_view value) {
  for (const Json& element : elements) {
    if (element[key] == value) return element;
  }
  return nullptr;
}

/// What the application log warned of so far: at the start, once the driver has answered a command.
std::vector<std::string> warnings(const Driver& app) {
  std::vector<std::string> said;
  for (const Json& entry : app.log_events()) {
    if (entry["level"] == "warn") said.push_back(entry["message"].get<std::string>());
  }
  return said;
}

struct Mount {
  DiskFormat format;
  std::string options;
  /// Whether the mount keeps what is on it from the other users of the computer.
  bool keeps_private;
};

const Mount MOUNTS[] = {
    // fusefat checks no mode at all, and refuses every change of one.
    {DiskFormat::Vfat, "allow_other", false},
    // Only the user who mounted it may enter.
    {DiskFormat::Vfat, "", true},
    {DiskFormat::Exfat, "uid=0,gid=0,umask=022", false},
    {DiskFormat::Exfat, "uid=0,gid=0,umask=077", true},
    // Everything there belongs to that other user.
    {DiskFormat::Exfat, fmt::format("uid={0},gid={0},umask=077", SECOND_ACCOUNT), false},
    // Everything 0777.
    {DiskFormat::Ntfs, "", false},
    {DiskFormat::Ntfs, "uid=0,gid=0,umask=077", true},
};

TEST(ForeignDisks, KeepEverySaveAndSayOnceAtTheStartWhereOtherUsersMayReadIt) {
  for (const Mount& mount : MOUNTS) {
    SCOPED_TRACE(fmt::format("{} -o {}", name_of(mount.format), mount.options));
    reset_sandbox();
    let_others_reach_home();
    const ForeignDisk disk(mount.format, stick(), mount.options);
    if (!disk) GTEST_SKIP() << disk.why_not();

    Driver first(folders_on_stick());
    first.ok("customer_save", {{"obj", {{"name", "대한상사"}}}});
    first.ok("customer_save", {{"obj", {{"name", "한빛정밀"}, {"phone", "02-123-4567"}}}});
    first.ok("llm_set_key", {{"providerId", "openai"}, {"key", "sk-private"}});
    first.ok("user_state_set", {{"key", "seenOnboarding"}, {"value", true}});
    const std::vector<std::string> open_to_others =
        mount.keeps_private ? std::vector<std::string>()
                            : std::vector{files::folder_not_private(local_on_stick()),
                                          files::folder_not_private(roaming_on_stick())};
    EXPECT_EQ(first.ok("app_folder_notices"), Json(open_to_others));
    first.finish();

    // All of it is there after a restart: the sample data, both customers whole, and the key.
    Driver again(folders_on_stick());
    const Json customers = again.ok("customer_list");
    EXPECT_THAT(customers, SizeIs(5));
    EXPECT_EQ(with(customers, "name", "대한상사")["name"], "대한상사");
    EXPECT_EQ(with(customers, "name", "한빛정밀")["phone"], "02-123-4567");
    EXPECT_THAT(again.ok("item_list"), SizeIs(8));
    EXPECT_EQ(with(again.ok("llm_list_providers"), "id", "openai")["hasUserKey"], true);
    EXPECT_EQ(again.ok("user_state_get", {{"key", "seenOnboarding"}}), true);
    EXPECT_EQ(warnings(again), open_to_others);
    again.finish();

    for (const fs::path& file :
         {local_on_stick() / "credentials.json", local_on_stick() / "credentials.key",
          local_on_stick() / "data/customers.json", roaming_on_stick() / "user-state.json"})
      EXPECT_EQ(can_read(SECOND_ACCOUNT, file), !mount.keeps_private) << file;
  }
}

/// The folder, read-only for as long as this lives, as on a stick whose switch is set to lock it: a
/// read-only mount of the folder on itself. Needs root; a test that gets none skips with `why_not()`.
class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(const fs::path& folder) : folder_(folder) {
    if (::geteuid() != 0) {
      why_not_ = "mounting a folder read-only needs root";
    } else if (::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0) {
      why_not_ = "the system refused to mount a folder on itself: " + files::os_error();
    } else if (::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
      why_not_ = "the system refused to make a mount read-only: " + files::os_error();
    }
  }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ~ReadOnlyFolder() {
    if (why_not_.empty() || why_not_.starts_with("the system refused to make"))
      ::umount2(folder_.c_str(), MNT_DETACH);
  }

  explicit operator bool() const { return why_not_.empty(); }
  const std::string& why_not() const { return why_not_; }

 private:
  fs::path folder_;
  std::string why_not_;
};

TEST(ForeignDisks, ALockedDataFolderIsReadAndTheStartSaysOnceThatNothingCanBeSavedThere) {
  {
    Driver first;
    first.ok("customer_save", {{"obj", {{"name", "대한상사"}}}});
    first.ok("user_state_set", {{"key", "seenOnboarding"}, {"value", true}});
    first.finish();
  }
  const ReadOnlyFolder locked(local_folder());
  if (!locked) GTEST_SKIP() << locked.why_not();

  Driver app;
  const std::vector<std::string> read_only{files::folder_read_only(local_folder())};
  EXPECT_EQ(app.ok("app_folder_notices"), Json(read_only));
  EXPECT_EQ(warnings(app), read_only);
  EXPECT_THAT(each(app.ok("customer_list"), "name"), testing::Contains("대한상사"));
  EXPECT_THAT(app.ok("item_list"), SizeIs(8));
  EXPECT_EQ(app.error("customer_save", {{"obj", {{"name", "한빛정밀"}}}}),
            files::no_room_error(local_folder() / "data", EROFS));
  // The vault says what failed here, and where.
  EXPECT_EQ(app.error("llm_set_key", {{"providerId", "openai"}, {"key", "sk-private"}}),
            fmt::format(
                "키를 암호화하지 못했습니다. 키링을 쓸 수 없어 암호화 키를 파일에 두려 했으나 실패했습니다: "
                "{}: {}",
                (local_folder() / "credentials.key").native(), files::no_room_error(local_folder(), EROFS)));
  // What lies elsewhere is still saved.
  EXPECT_EQ(app.ok("user_state_set", {{"key", "seenOnboarding"}, {"value", false}}), Json());
}

TEST(ForeignDisks, NameTheExportFolderThatTheirFileSystemRefuses) {
  const struct {
    DiskFormat format;
    std::string options;
    /// The folder that cannot be made, below the export root's folder, and why; empty when the export is
    /// made.
    std::string refused;
  } mounts[] = {
      // fusefat makes no name but ASCII.
      {DiskFormat::Vfat, "allow_other", "말랑AI: Operation not permitted (os error 1)"},
      // A control character never reaches a name that the program makes, so exFAT takes the folder.
      {DiskFormat::Exfat, "uid=0,gid=0,umask=022", ""},
  };
  for (const auto& mount : mounts) {
    SCOPED_TRACE(name_of(mount.format));
    reset_sandbox();
    const ForeignDisk documents(mount.format, home() / "Documents", mount.options);
    if (!documents) GTEST_SKIP() << documents.why_not();
    Driver app;
    const Json saved =
        app.ok("quotation_save", {{"opts",
                                   {{"customerName", "대한\x01상사"},
                                    {"requestText", "볼트 100개"},
                                    {"draft", {{"title", "볼트 견적"}, {"items", Json::array()}}}}}});
    const Json id = {{"id", saved["quotation"]["id"]}};
    if (mount.refused.empty()) {
      EXPECT_EQ(app.ok("quotation_export_xlsx", id)["folder"],
                (home() / "Documents/말랑AI/대한상사").native());
      continue;
    }
    EXPECT_EQ(app.error("quotation_export_xlsx", id),
              fmt::format("폴더 생성 실패: {}/{}", (home() / "Documents").native(), mount.refused));
  }
}

}  // namespace
}  // namespace test
