/*
 * Builds the table through which the page reaches the opener, dialogs, updater, restart and
 * analytics. Small builders bind the given targets into lambdas, and service_table() joins their
 * rows into one table. Operations that wait for the user or the network are Async rows.
 */
#include "shell/services.h"

#include "base/trace.h"
#include "shell/analytics.h"
#include "shell/dialogs.h"
#include "shell/main_thread.h"

namespace shell {
namespace {

using commands::row;
using enum commands::Mode;

constexpr trace::Target TRACE("tallydesk_lib");

commands::Table opener_service(const Permissions& permissions) {
  const auto open_url = [&permissions](platform::Desktop& desktop, const std::string& url) -> Result<> {
    // Refused here, before the desktop sees the address; the grant for the operation itself says
    // nothing about which address it gets.
    if (!permissions.allows_opening(url)) return fail("허용되지 않은 URL");
    return desktop.open_url(url);
  };
  return {row("opener:open_url", Sync, {"url"}, open_url)};
}

/// These run as tasks that wait for the user, so that the page goes on meanwhile.
commands::Table dialog_service(GtkWindow* window) {
  const auto message = [window](const std::string& text) {
    main_thread::await<bool>([&](const auto& deliver) { dialogs::message(window, text, deliver); });
  };
  const auto open = [window](std::optional<bool> directory, std::optional<bool> multiple,
                             const std::optional<std::string>& title) {
    // An option that the page leaves out counts as false, so a call without options picks a single
    // file under the default title.
    const dialogs::PathRequest request{
        .action = directory == true ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN,
        .title = title.value_or("열기"),
        .multiple = multiple == true,
    };
    const auto paths = main_thread::await<std::vector<std::string>>(
        [&](const auto& deliver) { dialogs::choose_paths(window, request, deliver); });
    // No chosen path gives an empty Json. With `multiple`, even one path comes back as an array;
    // without it, as a plain string.
    if (paths.empty()) return Json();
    return request.multiple ? Json(paths) : Json(paths.front());
  };
  return {
      row("dialog:message", Async, {"message"}, message),
      row("dialog:open", Async, {"directory", "multiple", "title"}, open),
  };
}

commands::Table updater_service(Updater& updater) {
  return {
      row("updater:check", Async, [&updater] { return updater.check(); }),
      row("updater:download_and_install", Async, [&updater] { return updater.download_and_install(); }),
  };
}

commands::Table process_service(const std::function<void()>& restart) {
  return {row("process:restart", Sync, restart)};
}

commands::Table analytics_service() {
  const auto capture = [](const std::string& event, const Json& properties, std::optional<bool> anonymous) {
    return analytics::capture(event, properties, anonymous == true);
  };
  return {
      row("analytics:capture", Async, {"event", "properties", "anonymous"}, capture),
      row("analytics:identify", Async, {"distinctId", "properties"}, analytics::identify),
  };
}

}  // namespace

// The lambdas hold references to the permissions and the updater and a raw window pointer, so
// those objects must outlive the table; the ServiceTargets struct itself need not.
commands::Table service_table(const ServiceTargets& targets) {
  commands::Table table;
  for (const commands::Table& service :
       {opener_service(targets.permissions), dialog_service(targets.window), updater_service(targets.updater),
        process_service(targets.restart), analytics_service()}) {
    table.insert(table.end(), service.begin(), service.end());
  }
  TRACE.info("[posthog] plugin registered");
  return table;
}

}  // namespace shell
