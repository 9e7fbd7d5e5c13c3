#include "shell/updater.h"

#include "base/json.h"
#include "core/build_settings.h"
#include "platform/http.h"
#include "shell/minisign.h"

namespace shell {
namespace {

using namespace std::chrono_literals;

Result<std::string> download(const std::string& url, std::chrono::seconds timeout) {
  auto response = http::send({.url = url, .headers = {{"User-Agent", http::USER_AGENT}}, .timeout = timeout});
  if (!response) return fail("다운로드 실패: {}", response.error().message);
  if (!response->ok()) return fail("다운로드 실패: {}", http::status_text(response->status));
  return std::move(response->body);
}

}  // namespace

Updater::Updater(app_context::Updater settings, Version running, fs::path executable)
    : settings_(std::move(settings)), running_(std::move(running)), executable_(std::move(executable)) {}

Result<Updater::Release> Updater::fetch_release(const std::string& endpoint) {
  const Result<Json> manifest = json::parse(TRY(download(endpoint, 30s)));
  if (!manifest) return fail("업데이트 정보를 읽지 못했습니다: {}", manifest.error());
  Version version = TRY(Version::parse(json::text_or(*manifest, "version")));

  const std::string platform = fmt::format("{}-{}", build::PLATFORM, build::ARCH);
  const Json& package = json::member(json::member(*manifest, "platforms"), platform);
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
    release = fetch_release(endpoint);
    if (release) break;
  }
  if (!release) return fail(release.error());
  const bool newer = release->version > running_;
  if (newer && release->url.empty())
    return fail("버전 {} 은(는) 이 시스템용으로 배포되지 않았습니다.", release->version.text());

  const std::lock_guard lock(mutex_);
  latest_ = *release;
  if (!newer) return nullptr;
  return Json{{"version", release->version.text()},
              {"currentVersion", running_.text()},
              {"body", release->notes},
              {"date", release->date}};
}

Result<> Updater::download_and_install() {
  std::unique_lock lock(mutex_);
  if (!latest_) return fail("설치할 업데이트가 없습니다.");
  const Release release = *latest_;
  lock.unlock();
  if (release.version <= running_) {
    return fail("배포된 버전 {} 은(는) 현재 버전 {} 보다 새롭지 않습니다.", release.version.text(),
                running_.text());
  }

  const std::string program = TRY(download(release.url, 10min));
  TRY(verify_minisign(program, release.signature, settings_.pubkey));
  const Result<> written = files::write(executable_, program, files::Access::Executable);
  if (!written)
    return fail("{} 을(를) 교체하지 못했습니다: {}", files::display(executable_), written.error());
  return {};
}

}  // namespace shell
