/*
 * Answers what the page asks of its surroundings: script dialogs, permissions and downloads.
 * Signal handlers on the view and its web context start native dialogs and return at once, and the
 * dialogs' callbacks later give WebKit the answer. Each callback therefore holds its own reference
 * to the WebKit object that it will answer.
 */
#include "shell/page_requests.h"

#include <fmt/core.h>

#include "base/trace.h"
#include "shell/dialogs.h"
#include "shell/gobject_support.h"

namespace shell {
namespace {

constexpr trace::Target TRACE("tallydesk_lib::shell");

/// The page waits until the dialog is closed. WebKit's own boxes would show the page's address as their
/// title.
void show_script_dialog(GtkWindow* window, WebKitScriptDialog* asked) {
  // The reference keeps the script dialog open after the signal handler has returned; closing it
  // lets the page go on.
  const std::shared_ptr<WebKitScriptDialog> dialog(webkit_script_dialog_ref(asked),
                                                   webkit_script_dialog_unref);
  const char* text = webkit_script_dialog_get_message(asked);
  switch (webkit_script_dialog_get_dialog_type(asked)) {
    case WEBKIT_SCRIPT_DIALOG_ALERT:
      return dialogs::message(window, text, [dialog](bool) { webkit_script_dialog_close(dialog.get()); });
    case WEBKIT_SCRIPT_DIALOG_PROMPT:
      return dialogs::prompt(window, text, webkit_script_dialog_prompt_get_default_text(asked),
                             [dialog](const std::optional<std::string>& entered) {
                               // On cancel no text is set, so the page's prompt() gives null,
                               // which differs from an empty entry.
                               if (entered)
                                 webkit_script_dialog_prompt_set_text(dialog.get(), entered->c_str());
                               webkit_script_dialog_close(dialog.get());
                             });
    default:
      // The choice is set before closing, because closing sends the answer to the page.
      return dialogs::confirm(window, text, [dialog](bool accepted) {
        webkit_script_dialog_confirm_set_confirmed(dialog.get(), accepted);
        webkit_script_dialog_close(dialog.get());
      });
  }
}

bool decide_permission(WebKitPermissionRequest* request) {
  // Reading the clipboard is the one permission granted; others, such as location or camera, are
  // denied without asking the user.
  if (WEBKIT_IS_CLIPBOARD_PERMISSION_REQUEST(request)) {
    webkit_permission_request_allow(request);
  } else {
    webkit_permission_request_deny(request);
  }
  return true;
}

void ask_destination(GtkWindow* window, WebKitDownload* started, const char* suggested_name) {
  const std::shared_ptr<WebKitDownload> download(g_object_ref(started), g_object_unref);
  const dialogs::PathRequest request{
      .action = GTK_FILE_CHOOSER_ACTION_SAVE, .title = "파일 저장", .suggested_name = suggested_name};
  dialogs::choose_paths(window, request, [download](const std::vector<std::string>& paths) {
    // Cancelling makes the download emit "failed" with the cancelled-by-user code, which
    // report_failure passes over, so the user sees no error for their own choice.
    if (paths.empty()) return webkit_download_cancel(download.get());
    webkit_download_set_allow_overwrite(download.get(), TRUE);  // The dialog has asked.
    webkit_download_set_destination(download.get(), paths.front().c_str());
  });
}

void report_failure(GtkWindow* window, WebKitDownload* download, const GError* error) {
  if (g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER)) return;
  TRACE.warn("a download failed: {}", error->message);
  // WebKit's own text for a file that it cannot create is "Load request cancelled".
  const char* path = webkit_download_get_destination(download);
  // Without a destination the download failed before a place was chosen, so the error's own
  // message is shown instead of the path.
  const std::string reason = path ? fmt::format("파일을 쓸 수 없습니다.\n{}", path) : error->message;
  dialogs::message(window, "저장 실패: " + reason, [](bool) {});
}

void watch_download(GtkWindow* window, WebKitDownload* download) {
  on_signal(download, "decide-destination", [window, download](const char* suggested_name) {
    ask_destination(window, download, suggested_name);
    // True tells WebKit that the destination is being handled here, though the user may still be
    // choosing it.
    return true;
  });
  on_signal(download, "failed",
            [window, download](GError* error) { report_failure(window, download, error); });
}

}  // namespace

void serve_page_requests(WebKitWebView* view, GtkWindow* window) {
  on_signal(view, "script-dialog", [window](WebKitScriptDialog* dialog) {
    show_script_dialog(window, dialog);
    return true;
  });
  on_signal(view, "permission-request", decide_permission);
  // Downloads are announced by the web context, not by the view.
  on_signal(webkit_web_view_get_context(view), "download-started",
            [window](WebKitDownload* download) { watch_download(window, download); });
}

}  // namespace shell
