// The application itself: its facts, logs and error reports, and what it hands to the desktop.
#include "commands/areas.h"
#include "core/build_settings.h"
#include "core/config.h"
#include "core/error_reporter.h"
#include "core/log.h"
#include "llm/chatgpt_oauth.h"
#include "office/image_convert.h"
#include "platform/folder_checks.h"

namespace commands {
namespace {

using platform::Desktop;

// The name comes from the configuration on each call, while version, platform and architecture are
// constants of the build.
Json app_info() {
  return {{"version", build::VERSION},
          {"name", config::get().branding.appName},
          {"platform", build::PLATFORM},
          {"arch", build::ARCH},
          {"runtime", "GTK 3 / WebKitGTK"},
          {"isDev", build::settings().isDev},
          {"chatgptSignIn", llm::chatgpt_oauth::is_available()}};
}

Result<> app_open_external(Desktop& desktop, const std::string& url) {
  if (!url.starts_with("http://") && !url.starts_with("https://") && !url.starts_with("mailto:")) {
    return fail("허용되지 않은 URL");
  }
  return desktop.open_url(url);
}

Result<> quotation_open_file(Desktop& desktop, const std::string& path) {
  return desktop.open_path(path);
}

Result<> quotation_reveal_in_folder(Desktop& desktop, const std::string& path) {
  return desktop.reveal(path);
}

Json runtime_log_list() {
  return lib::log_entries_to_json(lib::snapshot_log_ring());
}

std::string runtime_log_file_path() {
  return files::display(lib::runtime_log_path());
}

Result<> runtime_log_open_dir(Desktop& desktop) {
  return desktop.open_path(lib::logs_dir());
}

// An absent or null limit means 50. A limit of 0 is a value like any other and is passed on as 0.
Json errors_list(std::optional<std::uint64_t> limit) {
  return error_reporter::list(limit.value_or(50));
}

// The payload may be any JSON value, since a Json parameter is decoded without a check of its
// type. The answer is true whatever the reporter does with it.
bool errors_capture(const Json& payload) {
  error_reporter::capture(payload);
  return true;
}

bool errors_clear() {
  error_reporter::clear();
  return true;
}

// True means that the choice was saved, not that consent was given: setting false also answers
// true. A failure to save becomes the command's error.
Result<bool> analytics_consent_set(bool value) {
  TRY(error_reporter::set_consent(value));
  return true;
}

}  // namespace

Table application_commands() {
  using enum Mode;
  // Keys fill the body's parameters by position, not by name, and a leading Desktop parameter is
  // skipped: "url" goes to the second parameter of app_open_external. Every row here is Sync, so
  // an errors_list sent after an errors_capture runs after it.
  return {
      row("app_info", Sync, app_info),
      row("app_config", Sync, config::public_view),
      row("app_folder_notices", Sync, folders::notices),
      row("app_open_external", Sync, {"url"}, app_open_external),
      row("quotation_open_file", Sync, {"path"}, quotation_open_file),
      row("quotation_reveal_in_folder", Sync, {"path"}, quotation_reveal_in_folder),
      row("image_convert_to_png", Sync, {"dataUrl"}, image_convert_to_png),

      row("runtime_log_list", Sync, runtime_log_list),
      row("runtime_log_clear", Sync, lib::clear_log_ring),
      row("runtime_log_file_path", Sync, runtime_log_file_path),
      row("runtime_log_open_dir", Sync, runtime_log_open_dir),

      row("errors_list", Sync, {"limit"}, errors_list),
      row("errors_capture", Sync, {"payload"}, errors_capture),
      row("errors_clear", Sync, errors_clear),
      row("analytics_consent_get", Sync, error_reporter::consent),
      row("analytics_consent_set", Sync, {"value"}, analytics_consent_set),
      row("analytics_install_id", Sync, error_reporter::install_id),
  };
}

}  // namespace commands
