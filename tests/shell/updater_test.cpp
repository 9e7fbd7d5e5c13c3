#include "shell/updater.h"

#include <mutex>

#include "base/crypto.h"
#include "base/text.h"
#include "core/build_settings.h"
#include "support/http_peer.h"
#include "support/testing.h"

namespace test {
namespace {

constexpr const char* NEW_PROGRAM = "the new program";

void minisign(std::string_view arguments) {
  ASSERT_EQ(std::system(fmt::format("minisign {} >/dev/null", arguments).c_str()), 0);
}

std::string release_comment(std::string_view version) {
  return fmt::format("tallydesk {} linux-{}", version, build::ARCH);
}

/// Signs NEW_PROGRAM with the named key, which is made on first use, and the trusted comment unless it is
/// empty.
std::string signature_by(const std::string& key, const std::string& comment = release_comment("1.3.0"),
                         std::string_view options = "") {
  if (!fs::exists(key + ".key")) minisign(fmt::format("-G -W -p {0}.pub -s {0}.key", key));
  write_file("package", NEW_PROGRAM);
  const std::string trusted = comment.empty() ? "" : fmt::format("-t '{}'", comment);
  minisign(fmt::format("-S {} {} -s {}.key -m package", options, trusted, key));
  return read_file("package.minisig");
}

PeerAnswer redirect_to(const std::string& url) {
  return {.status = 307, .headers = {{"Location", url}}};
}

/// An address that no test can reach, so that only refusing to go there makes a test pass in good time.
constexpr const char* DOCUMENTATION_HOST = "http://192.0.2.1";

/// A feed and the program 1.2.3 that trusts the key "maker".
class Updates : public testing::Test {
 protected:
  struct Release {
    std::string version = "1.3.0";
    std::string signature = crypto::to_base64(signature_by("maker"));
    PeerAnswer package{.body = NEW_PROGRAM};
    /// The package's address in the feed; empty for the feed's own "/package".
    std::string url;
  };

  void SetUp() override { write_file(program, "the old program"); }

  shell::Updater updater_for(const Release& release) {
    const std::lock_guard lock(mutex);
    const Json package{{"url", release.url.empty() ? feed.url("/package") : release.url},
                       {"signature", release.signature}};
    served["/package"] = release.package;
    served["/latest.json"] =
        PeerAnswer::of_json({{"version", release.version},
                             {"notes", "새 기능"},
                             {"platforms", {{fmt::format("linux-{}", build::ARCH), package}}}});
    return updater_with({{DEAD_URL, feed.url("/missing"), feed.url("/latest.json")},
                         crypto::to_base64(read_file("maker.pub"))});
  }

  shell::Updater updater_with(app_context::Updater settings) const {
    return {std::move(settings), shell::Version::parse("1.2.3").value(), program};
  }

  /// Why the release is not installed.
  std::string refusal_of(const Release& release) {
    shell::Updater updater = updater_for(release);
    EXPECT_TRUE(updater.check());
    const std::string error = error_of(updater.download_and_install());
    EXPECT_EQ(read_file(program), "the old program");
    return error;
  }

  const fs::path program = home() / "bin/tallydesk";
  std::mutex mutex;
  std::map<std::string, PeerAnswer> served;
  const HttpPeer feed{[this](const PeerRequest& request) {
    const std::lock_guard lock(mutex);
    return served.contains(request.path) ? served[request.path] : PeerAnswer{.status = 404};
  }};
};

TEST_F(Updates, InstallASignedReleaseFromTheFirstWorkingEndpoint) {
  {
    const std::lock_guard lock(mutex);
    served["/moved"] = redirect_to("/package");
  }
  for (const std::string& signature :
       {crypto::to_base64(signature_by("maker")), signature_by("maker", release_comment("1.3.0"), "-l")}) {
    write_file(program, "the old program");
    shell::Updater updater = updater_for({.signature = signature, .url = feed.url("/moved")});
    EXPECT_EQ(error_of(updater.download_and_install()), "설치할 업데이트가 없습니다.");
    EXPECT_EQ(updater.check().value(),
              (Json{{"version", "1.3.0"}, {"currentVersion", "1.2.3"}, {"body", "새 기능"}, {"date", ""}}));
    EXPECT_TRUE(updater.download_and_install());
    EXPECT_EQ(read_file(program), NEW_PROGRAM);
    EXPECT_EQ(fs::status(program).permissions(), fs::perms(0755));
  }
}

TEST_F(Updates, InstallNothingThatIsUnsignedBrokenOrOld) {
  EXPECT_THAT(refusal_of({.package = {.body = "the new progrem"}}), HasSubstr("서명과 일치하지 않습니다"));
  EXPECT_THAT(refusal_of({.signature = signature_by("stranger")}), HasSubstr("다른 키"));
  EXPECT_THAT(refusal_of({.signature = text::replace_all(signature_by("maker"), "1.3.0", "1.3.1")}),
              HasSubstr("서명과 일치하지 않습니다"));
  EXPECT_THAT(refusal_of({.signature = ""}), HasSubstr("서명의 형식"));
  EXPECT_THAT(refusal_of({.package = {.body = NEW_PROGRAM, .breaks_off = true}}),
              StartsWith("다운로드 실패"));
  EXPECT_EQ(refusal_of({.package = {.status = 500}}), "다운로드 실패: 500 Internal Server Error");
  EXPECT_THAT(refusal_of({.version = "1.2.3"}), HasSubstr("새롭지 않습니다"));
  EXPECT_EQ(updater_for({.version = "1.2.2"}).check().value(), nullptr);

  const BlockedWrites blocked(program);
  EXPECT_THAT(refusal_of({}), HasSubstr("교체하지 못했습니다"));
}

TEST_F(Updates, InstallOnlyWhatTheSignedCommentNamesAsTheOfferedVersion) {
  const std::string old_build = release_comment("1.2.0");
  for (const auto& [version, comment, refusal] :
       std::vector<std::tuple<std::string, std::string, std::string>>{
           {"9.9.9", old_build, "서명된 버전 1.2.0 이(가) 업데이트 정보의 버전 9.9.9 과(와) 다릅니다."},
           {"1.3.1", release_comment("1.3.0"), "서명된 버전 1.3.0 이(가)"},
           {"1.3.0", "mallang 1.3.0 linux-" + std::string(build::ARCH), "다른 제품(mallang)"},
           {"1.3.0", "tallydesk 1.3.0 windows-x86_64", "다른 플랫폼(windows-x86_64)"},
           {"1.3.0", "", "형식이 아닙니다"},
           {"1.3.0", release_comment("1.3.0") + " beta", "형식이 아닙니다"},
       }) {
    EXPECT_THAT(refusal_of({.version = version, .signature = signature_by("maker", comment)}),
                HasSubstr(refusal))
        << comment;
  }
}

TEST_F(Updates, ComeOnlyOverHttpsOrFromThisMachine) {
  const std::string plain = fmt::format("{}/latest.json", DOCUMENTATION_HOST);
  EXPECT_EQ(error_of(updater_with({{plain}, "key"}).check()),
            "다운로드 실패: 업데이트는 https 주소에서만 받습니다: " + plain);
  {
    const std::lock_guard lock(mutex);
    served["/elsewhere.json"] = redirect_to(plain);
  }
  EXPECT_THAT(error_of(updater_with({{feed.url("/elsewhere.json")}, "key"}).check()), HasSubstr("https"));
  EXPECT_THAT(refusal_of({.url = fmt::format("{}/package", DOCUMENTATION_HOST)}),
              HasSubstr("https 주소에서만"));

  {
    const std::lock_guard lock(mutex);
    served["/huge.json"] = {.body = std::string((size_t{1} << 20) + 1, ' ')};
  }
  EXPECT_EQ(error_of(updater_with({{feed.url("/huge.json")}, "key"}).check()),
            "다운로드 실패: 응답이 너무 커서 받지 않았습니다 (한도 1 MiB)");
}

TEST_F(Updates, AreNotLookedForWithoutAKeyAndAFailedCheckSaysSo) {
  EXPECT_EQ(updater_with({{feed.url("/latest.json")}, ""}).check().value(), nullptr);
  EXPECT_THAT(feed.requests(), IsEmpty());
  EXPECT_EQ(error_of(updater_with({{feed.url("/missing")}, "key"}).check()), "다운로드 실패: 404 Not Found");
}

}  // namespace
}  // namespace test
