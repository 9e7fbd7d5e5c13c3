#include "shell/web_view.h"

#include "base/trace.h"
#include "core/build_settings.h"
#include "platform/folders.h"
#include "shell/gobject_support.h"
#include "shell/page_fonts.h"

namespace shell {
namespace {

constexpr trace::Target TRACE("tallydesk_lib::shell");

constexpr const char* SCHEME = "tallydesk";
constexpr const char* DATA_FOLDER = "webview";

void serve_asset(WebKitURISchemeRequest* request, gpointer assets) {
  const char* path = webkit_uri_scheme_request_get_path(request);
  const auto content = static_cast<const AssetSet*>(assets)->content(path);
  if (!content) {
    g_autoptr(GError) error = g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "No asset %s", path);
    return webkit_uri_scheme_request_finish_error(request, error);
  }
  g_autoptr(GBytes) bytes = g_bytes_new(content->data(), content->size());
  const Owned<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
  webkit_uri_scheme_request_finish(request, stream.get(), std::ssize(*content), AssetSet::content_type(path));
}

/// WebKit aborts when it is told to use its sandbox and the system forbids the namespaces, so try them first.
bool sandbox_can_run() {
  int status = 0;
  g_autofree char* complaint = nullptr;
  return g_spawn_command_line_sync(
             "/usr/bin/bwrap --unshare-all --ro-bind / / --proc /proc --dev /dev /bin/true", nullptr,
             &complaint, &status, nullptr) &&
         status == 0;
}

Owned<WebKitWebContext> create_context(const AssetSet& assets) {
  const fs::path folder = fs::absolute(folders::app_local() / DATA_FOLDER);
  const Owned<WebKitWebsiteDataManager> data(webkit_website_data_manager_new(
      "base-data-directory", folder.c_str(), "base-cache-directory", (folder / "cache").c_str(), nullptr));
  Owned<WebKitWebContext> context(webkit_web_context_new_with_website_data_manager(data.get()));

  const bool sandboxed = sandbox_can_run();
  if (!sandboxed) TRACE.warn("the web process runs without its sandbox");
  webkit_web_context_set_sandbox_enabled(context.get(), sandboxed);
  // The sandbox shows the system's font configuration, and must show the one that the web process is told of.
  if (const char* fonts = std::getenv("FONTCONFIG_FILE"); sandboxed && fonts && fs::path(fonts).is_absolute())
    webkit_web_context_add_path_to_sandbox(context.get(), fonts, TRUE);
  webkit_web_context_set_cache_model(context.get(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);

  webkit_web_context_register_uri_scheme(context.get(), SCHEME, serve_asset, const_cast<AssetSet*>(&assets),
                                         nullptr);
  webkit_security_manager_register_uri_scheme_as_secure(
      webkit_web_context_get_security_manager(context.get()), SCHEME);
  return context;
}

bool decide_policy(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return false;
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));

  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && is_start_page(uri)) {
    webkit_policy_decision_use(decision);
  } else if (g_str_has_prefix(uri, "blob:")) {
    webkit_policy_decision_download(decision);  // A file that the page made is saved, never shown.
  } else {
    webkit_policy_decision_ignore(decision);
  }
  return true;
}

/// Leaves the context menu only where there is text to edit or copy; the rest of it is for browsing.
bool trim_context_menu(WebKitContextMenu*, GdkEvent*, WebKitHitTestResult* hit) {
  const bool on_text =
      webkit_hit_test_result_context_is_editable(hit) || webkit_hit_test_result_context_is_selection(hit);
  return !on_text && !build::settings().isDev;
}

}  // namespace

void prepare_web_process() {
  if (const Result<fs::path> folder = folders::create_app_local(DATA_FOLDER)) configure_page_fonts(*folder);
  // The view's settings say the same, but only once it exists. Told from its start, the web process does not
  // prepare the compositor, which took about 100 ms of every start.
  ::setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 0);
}

bool is_start_page(const char* uri) {
  const std::string_view address = uri ? uri : "";
  return address.substr(0, address.find('#')) == START_PAGE;
}

WebKitWebView* create_web_view(const AssetSet& assets, bool automated) {
  const Owned<WebKitWebContext> context = create_context(assets);
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context.get(),
                                            "is-controlled-by-automation", gboolean{automated}, nullptr));
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  webkit_settings_set_enable_developer_extras(settings, build::settings().isDev);
  webkit_settings_set_javascript_can_access_clipboard(settings, TRUE);
  // Forms and tables gain nothing from OpenGL, and where it is emulated it costs seconds at every start.
  webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);

  on_signal(view, "decide-policy", decide_policy);
  on_signal(view, "context-menu", trim_context_menu);
  on_signal(view, "web-process-terminated", [view](WebKitWebProcessTerminationReason) {
    TRACE.error("the web process ended; loading the page again");
    webkit_web_view_load_uri(view, START_PAGE);
  });
  return view;
}

}  // namespace shell
