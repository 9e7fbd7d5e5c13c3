/*
 * Checks how the program picks, checks and decodes its configuration file. The tests plant files
 * around the working folder, then either call `config::load` in this process or start a Driver and
 * ask it for `app_info`. The app name is the probe: rival files carry different names, so the name
 * that comes back tells which file won, and "말랑AI" means that the built-in defaults did. The paths
 * with `../` count on a working folder three levels inside a sandbox. The later tests change modes
 * and owners, and two of them run only as root.
 */
#include "core/config.h"

#include <sys/wait.h>
#include <unistd.h>

#include "support/driver.h"
#include "support/paths.h"
#include "support/testing.h"

namespace test {
namespace {

// Overwrites the plain file and loads afresh, so a test may call this repeatedly and get the
// result of the latest content.
config::AppConfig load_from(std::string_view content) {
  write_file("config/app.config.json", content);
  return config::load();
}

TEST(Config, PrefersAnyUsableProductionFileToAPlainOne) {
  // This nearer production file has no `appName` and is unusable. The search must go on to the
  // production file two folders up before it settles for the plain file close by.
  write_file("config/app.config.prod.json", R"({"branding": {}})");
  write_file("../../config/app.config.prod.json", R"({"branding": {"appName": "prod"}})");
  EXPECT_EQ(load_from(R"({"branding": {"appName": "plain"}})").branding.appName, "prod");
}

TEST(Config, SkipsAFileWithAnyFaultWhole) {
  // Most of these name the product "x" in a sound `branding`, with the fault elsewhere. Getting
  // the built-in name back shows that nothing is salvaged from a faulty file.
  for (const char* content : {
           R"({"llm": {}})",
           R"({"branding": {"appName": "x", "supportUrl": null}})",
           R"({"branding": {"appName": "x"}, "llm": {"allowUserKey": "false"}})",
           R"({"branding": {"appName": "x"}, "llm": {"allowedProviders": "openai"}})",
           R"({"branding": {"appName": "x"}, "community": {"channels": [{"platform": "a", "label": "b"}]}})",
           R"({"branding": {"appName": "x"}, "community": {"announcement": 1}})",
           R"({"branding": ["x", "", "", "", "surplus"]})",
           R"({"branding": {"appName": "x"}} more)",
       }) {
    EXPECT_EQ(load_from(content).branding.appName, "말랑AI") << content;
  }
}

TEST(Config, NamesTheFileThatIsNoJsonAndWhereItWentWrong) {
  write_file("config/app.config.json", "{\n  \"branding\": {\"appName\": \"x\",}\n}");
  Driver app;
  EXPECT_EQ(app.ok("app_info")["name"], "말랑AI");
  const std::string trace = app.trace();
  EXPECT_THAT(trace, HasSubstr("config skipped: config/app.config.json: "));
  EXPECT_THAT(trace, HasSubstr("at line 2 column 31"));
  EXPECT_THAT(trace, HasSubstr("no usable config → defaults"));
  EXPECT_THAT(trace, Not(HasSubstr("config not found")));
}

TEST(Config, AMissingSectionIsBuiltInButAPartialOneIsNot) {
  // An unknown key such as `$schema` is no fault, and the absent `llm` and `community` sections
  // come whole from the defaults.
  const auto missing = load_from(R"({"$schema": 1, "branding": {"appName": "x"}})");
  EXPECT_EQ(missing.branding.vendor, "");
  EXPECT_EQ(missing.llm.defaultModels.at("openai"), "gpt-4o-mini");
  EXPECT_TRUE(missing.community.announcement);

  // Sections may also be given by position: here branding, llm and community, with branding itself
  // a list. A section that is present does not borrow the built-in values: `defaultModels` is null
  // instead of holding "gpt-4o-mini", and `announcement` is false where a missing section gives
  // true. An empty `baseUrl` counts as unset, while " u " keeps its spaces.
  const auto partial = load_from(
      R"([["x"], {"openai": {"baseUrl": ""}, "velmont": {"baseUrl": " u "}}, {"announcement": null}])");
  EXPECT_EQ(partial.branding.appName, "x");
  EXPECT_THAT(partial.llm.allowedProviders, ElementsAre("velmont", "openai", "openrouter"));
  EXPECT_TRUE(partial.llm.defaultModels.is_null());
  EXPECT_EQ(partial.llm.openai_base_url, std::nullopt);
  EXPECT_EQ(partial.llm.velmont_base_url, " u ");
  EXPECT_FALSE(partial.community.announcement);
  EXPECT_EQ(partial.community.boardApiUrl, "");
}

// `make` runs once the planted file is in place, `fault` labels a failure, and `skipped` tells
// whether the program should pass over the file.
struct Planted {
  std::string fault;
  std::function<void()> make;
  bool skipped = true;
};

/// Each case plants a file that names the product "planted" where the program looks first, beside a safe one
/// three folders up, and makes its fault.
void expect_skipped_when_planted(const std::vector<Planted>& cases) {
  write_file("../../../config/app.config.json", R"({"branding": {"appName": "safe"}})");
  write_file("../shared/app.config.json", R"({"branding": {"appName": "planted"}})");
  for (const Planted& planted : cases) {
    write_file("config/app.config.json", R"({"branding": {"appName": "planted"}})");
    planted.make();
    // Started after the fault is made, so that the program meets it when it looks for its
    // configuration.
    Driver app;
    EXPECT_EQ(app.ok("app_info")["name"], planted.skipped ? "safe" : "planted") << planted.fault;
    // The trace must agree with the name: a skipped file is reported as such, and an accepted one
    // is not.
    EXPECT_EQ(app.trace().contains("config skipped: config/app.config.json: "), planted.skipped)
        << planted.fault << "\n"
        << app.trace();
    app.finish();
    // The working folder and `../shared` outlive a case, so their modes are reset here. `config`
    // is removed and built anew, which also drops a changed owner or mode. If it is a link,
    // `remove_all` deletes the link and leaves the folder behind it for later cases.
    fs::permissions(".", fs::perms(0755));
    fs::permissions("../shared", fs::perms(0755));
    fs::remove_all("config");
  }
}

// Adds to the bits already set, so a case differs from the ordinary setup by the named permission
// alone.
void add(const fs::path& path, fs::perms perms) {
  fs::permissions(path, perms, fs::perm_options::add);
}

TEST(Config, SkipsAFileThatAnotherUserCouldHaveWritten) {
  // Write access to a folder matters as much as to the file, because whoever may write there can
  // replace the file. The sticky bit lifts this for the last case: in such a folder, others cannot
  // rename or remove an entry that is not theirs.
  expect_skipped_when_planted({
      {"a file that others may write", [] { add("config/app.config.json", fs::perms::others_write); }},
      {"a file that its group may write", [] { add("config/app.config.json", fs::perms::group_write); }},
      {"a folder that its group may write", [] { add("config", fs::perms::group_write); }},
      {"a working folder that others may write", [] { add(".", fs::perms::others_write); }},
      {"a link to a folder that others may write",
       [] {
         // The file behind the link also says "planted", so a check that looked at the link and
         // not at its target would accept it and fail the case.
         fs::remove_all("config");
         fs::create_directory_symlink("../shared", "config");
         add("../shared", fs::perms::others_write);
       }},
      {"a working folder that others may write but is sticky, like /tmp",
       [] { add(".", fs::perms::others_write | fs::perms::sticky_bit); }, false},
  });
}

TEST(Config, SkipsAFileOfAnotherUser) {
  // Nor does a user namespace help: in one, only the ids that it maps can own a file.
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  const auto chown_to = [](const fs::path& path, uid_t user) {
    ASSERT_EQ(::lchown(path.c_str(), user, user), 0) << files::os_error();
  };
  // The program runs as root here, so both ids are foreign to it, and 1000 gets no exception for
  // being common.
  expect_skipped_when_planted({
      {"a file of another user", [&] { chown_to("config/app.config.json", 65534); }},
      {"a file of a user with the usual id", [&] { chown_to("config/app.config.json", 1000); }},
      {"a folder of another user", [&] { chown_to("config", 65534); }},
  });
}

/// What `config::load` finds as `user`, in a child process that has become that user.
std::string app_name_as(uid_t user) {
  // The child sends the name back through this pipe, since its memory is not shared with the test.
  int ends[2];
  if (::pipe(ends) != 0) throw std::runtime_error(files::os_error());
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(ends[0]);
    // The group goes first: once the user id is given up, the process may no longer change its
    // group. Setting the real, effective and saved ids together leaves no way back to root. Exit
    // code 2 marks a failure here, and 3 an incomplete write below.
    if (::setresgid(user, user, user) != 0 || ::setresuid(user, user, user) != 0) ::_exit(2);
    const std::string name = config::load().branding.appName;
    ::_exit(::write(ends[1], name.data(), name.size()) == static_cast<ssize_t>(name.size()) ? 0 : 3);
  }
  ::close(ends[1]);
  // The loop below ends when no write end remains open, which is why the parent has just closed
  // its own.
  std::string name;
  char buffer[256];
  for (ssize_t count; (count = ::read(ends[0], buffer, sizeof buffer)) > 0;) name.append(buffer, count);
  ::close(ends[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // Tells a child that failed from one that found an empty name.
  EXPECT_EQ(status, 0);
  return name;
}

TEST(Config, TrustsAnOrdinaryUsersOwnFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can act as another user here";
  constexpr uid_t USER = 65534;
  // Three levels up from the working folder. These folders are opened to 0755 so that the other
  // user can pass through them.
  const fs::path sandbox = fs::current_path().parent_path().parent_path().parent_path();
  for (const fs::path& folder : {sandbox, sandbox / "a", sandbox / "a/b"})
    fs::permissions(folder, fs::perms(0755));
  ASSERT_EQ(::chown(".", USER, USER), 0);
  // Stays root's own and lies outside `a`, so the later changes to `a` do not touch it. It is what
  // the user falls back on when the nearer file is refused.
  write_file("../../../config/app.config.json", R"({"branding": {"appName": "root's"}})");
  write_file("config/app.config.json", R"({"branding": {"appName": "mine"}})");
  ASSERT_EQ(::chown("config", USER, USER), 0);

  ASSERT_EQ(::chown("config/app.config.json", USER, USER), 0);
  EXPECT_EQ(app_name_as(USER), "mine");
  // A sticky folder that all may write, like /tmp, holding the user's own folder.
  fs::permissions(sandbox / "a", fs::perms(01777));
  EXPECT_EQ(app_name_as(USER), "mine");
  // The same open mode without the sticky bit: a folder two levels above the working folder is
  // enough to disqualify the file.
  fs::permissions(sandbox / "a", fs::perms(0777));
  EXPECT_EQ(app_name_as(USER), "root's");
  fs::permissions(sandbox / "a", fs::perms(0755));
  // With the folders in order again, the file's owner alone, neither root nor the user, causes the
  // refusal.
  ASSERT_EQ(::chown("config/app.config.json", 1000, 1000), 0);
  EXPECT_EQ(app_name_as(USER), "root's");
  fs::permissions(sandbox, fs::perms(0700));
}

TEST(Config, TheExampleFileIsUsable) {
  EXPECT_TRUE(config::decode_app_config(read_json(source_path("config/app.config.example.json"))));
}

TEST(Config, ThePageLearnsOnlyWhetherAKeyOrAnAddressIsSet) {
  // The empty key must read as not set, while `velmontReady` is true on the address alone. Both
  // hidden values contain "secret", so one search covers them.
  write_config({{"llm",
                 {{"systemKeys", {{"openai", "secret-key"}, {"velmont", ""}}},
                  {"velmont", {{"baseUrl", "https://secret-host"}}}}}});
  Json view = Driver().ok("app_config");
  EXPECT_EQ(view["llm"]["hasSystemKey"], (Json{{"openai", true}, {"velmont", false}}));
  EXPECT_EQ(view["llm"]["velmontReady"], true);
  EXPECT_EQ(view["community"]["hasBoard"], false);
  EXPECT_EQ(view["update"]["hasFeedUrl"], false);
  EXPECT_THAT(json::compact(view), Not(HasSubstr("secret")));

  const Json feed =
      Driver({.settings = {{"updateEndpoints", {"https://updates.example/latest.json"}}}}).ok("app_config");
  EXPECT_EQ(feed["update"]["hasFeedUrl"], true);
  EXPECT_THAT(json::compact(feed), Not(HasSubstr("updates.example")));
}

}  // namespace
}  // namespace test
