/*
 * Finds a newer release and writes it over the executable. check() asks the endpoints in order for
 * a manifest and remembers the result in `latest_`; download_and_install() works from that memory,
 * so it fails until a check has stored a release. Both fetch through download(), which vets each
 * address before requesting it. The package's signature and signed comment are verified before
 * anything is written. `mutex_` guards only `latest_`; the settings, running version and path are
 * const.
 */
#include "shell/updater.h"

#include "base/json.h"
#include "base/text.h"
#include "core/build_settings.h"
#include "platform/http.h"
#include "shell/minisign.h"

namespace shell {
namespace {

using namespace std::chrono_literals;

/// The first word of every release's trusted comment.
constexpr std::string_view PRODUCT = "tallydesk";

/// A manifest is a few hundred bytes; the program is a few MiB.
constexpr size_t MANIFEST_BYTES = size_t{1} << 20;
constexpr size_t PACKAGE_BYTES = size_t{256} << 20;
constexpr int MAX_REDIRECTS = 10;

std::string this_platform() {
  return fmt::format("{}-{}", build::PLATFORM, build::ARCH);
}

/// Whoever stands between us and a plain http address could choose what we install.
Result<http::Origin> check_address(const std::string& url, bool after_https) {
  std::optional<http::Origin> origin = http::origin_of(url);
  if (!origin) return fail("다운로드 실패: 주소가 올바르지 않습니다: {}", url);
  const bool is_plain = origin->scheme == "http";
  if (is_plain && (after_https || !origin->is_loopback()))
    return fail("다운로드 실패: 업데이트는 https 주소에서만 받습니다: {}", url);
  return std::move(*origin);
}

/// Follows redirects itself, so that each address on the way passes `check_address`.
Result<std::string> download(std::string url, std::chrono::seconds timeout, size_t max_bytes) {
  bool after_https = false;
  // Hop 0 is the original address, so up to 11 requests are sent: the first and 10 redirects. A
  // redirect in the last answer ends the loop with the error below.
  for (int hop = 0; hop <= MAX_REDIRECTS; ++hop) {
    // The check sees the flag from earlier hops, then the flag is raised and never lowered.
    // Loopback http, then https, then loopback http again fails at the third address.
    after_https |= TRY(check_address(url, after_https)).scheme == "https";
    auto response = http::send({.url = url,
                                .headers = {{"User-Agent", http::USER_AGENT}},
                                .timeout = timeout,
                                .follow_redirects = false,
                                .max_body_bytes = max_bytes});
    if (!response && response.error().kind == http::Failure::Kind::TooLarge)
      return fail("다운로드 실패: {}", http::too_large_text(max_bytes));
    if (!response) return fail("다운로드 실패: {}", response.error().message);
    if (response->status / 100 == 3 && !response->redirect_url.empty()) {
      url = std::move(response->redirect_url);
      continue;
    }
    if (!response->ok()) return fail("다운로드 실패: {}", http::status_text(response->status));
    return std::move(response->body);
  }
  return fail("다운로드 실패: 리디렉션이 너무 많습니다: {}", url);
}

}  // namespace

Updater::Updater(app_context::Updater settings, Version running, fs::path executable)
    : settings_(std::move(settings)), running_(std::move(running)), executable_(std::move(executable)) {}

Result<Updater::Release> Updater::fetch_release(const std::string& endpoint) {
  const Result<Json> manifest = json::parse(TRY(download(endpoint, 30s, MANIFEST_BYTES)));
  if (!manifest) return fail("업데이트 정보를 읽지 못했습니다: {}", manifest.error());
  Version version = TRY(Version::parse(json::text_or(*manifest, "version")));

  const Json& package = json::member(json::member(*manifest, "platforms"), this_platform());
  return Release{
      .version = std::move(version),
      .notes = std::string(json::text_or(*manifest, "notes")),
      .date = std::string(json::text_or(*manifest, "pub_date")),
      .url = std::string(json::text_or(package, "url")),
      .signature = std::string(json::text_or(package, "signature")),
  };
}

Result<Json> Updater::check() {
  if (settings_.endpoints.empty() || settings_.pubkey.empty()) return nullptr;

  Result<Release> release;
  for (const std::string& endpoint : settings_.endpoints) {
    // A failure is overwritten by the next attempt, so when no endpoint succeeds the last one's
    // error is reported.
    release = fetch_release(endpoint);
    if (release) break;
  }
  if (!release) return fail(release.error());
  const bool newer = release->version > running_;
  if (newer && release->url.empty())
    return fail("버전 {} 은(는) 이 시스템용으로 배포되지 않았습니다.", release->version.text());

  const std::lock_guard lock(mutex_);
  // Stored even when it is not newer, replacing an earlier offer; download_and_install() therefore
  // has to compare the versions again. The lock is taken only now, after the network work.
  latest_ = *release;
  if (!newer) return nullptr;
  return Json{{"version", release->version.text()},
              {"currentVersion", running_.text()},
              {"body", release->notes},
              {"date", release->date}};
}

Result<> Updater::check_comment(const std::string& comment, const Release& release) const {
  const std::vector<std::string_view> words = text::split(comment, " ");
  if (words.size() != 3) {
    return fail("업데이트 서명의 설명이 \"{} <버전> <플랫폼>\" 형식이 아닙니다: {}", PRODUCT,
                text::first_chars(comment, 200));
  }
  if (words[0] != PRODUCT) return fail("업데이트가 다른 제품({})용으로 서명되어 있습니다.", words[0]);
  if (words[2] != this_platform()) {
    return fail("업데이트가 다른 플랫폼({})용으로 서명되어 있습니다. 이 시스템은 {} 입니다.", words[2],
                this_platform());
  }
  const Result<Version> signed_version = Version::parse(words[1]);
  // The texts are compared because the order ignores build metadata: 1.3.0+a and 1.3.0+b rank
  // equal but count as different here. A leading "v" makes no difference, as text() drops it.
  if (!signed_version || signed_version->text() != release.version.text()) {
    return fail("서명된 버전 {} 이(가) 업데이트 정보의 버전 {} 과(와) 다릅니다.", words[1],
                release.version.text());
  }
  return {};
}

Result<> Updater::download_and_install() {
  std::unique_lock lock(mutex_);
  if (!latest_) return fail("설치할 업데이트가 없습니다.");
  // A copy, so that the lock is not held during a download of up to 10 minutes and a check
  // meanwhile cannot change the release being installed.
  const Release release = *latest_;
  lock.unlock();
  if (release.version <= running_) {
    return fail("배포된 버전 {} 은(는) 현재 버전 {} 보다 새롭지 않습니다.", release.version.text(),
                running_.text());
  }

  const std::string program = TRY(download(release.url, 10min, PACKAGE_BYTES));
  // Verified against the same bytes in memory that are written below, and the comment is available
  // only when that succeeds. TRY returns on failure, so the write is reached only after both
  // checks.
  const std::string comment = TRY(verify_minisign(program, release.signature, settings_.pubkey));
  TRY(check_comment(comment, release));
  const Result<> written = files::write(executable_, program, files::Access::Executable);
  if (!written)
    return fail("{} 을(를) 교체하지 못했습니다: {}", files::display(executable_), written.error());
  return {};
}

}  // namespace shell
