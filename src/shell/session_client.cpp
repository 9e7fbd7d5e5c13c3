/*
 * Registers the program with the session manager over D-Bus and turns its signals into a call of
 * `end`. The constructor starts a chain of asynchronous steps: connected() stores the bus and asks
 * for registration, registered() stores the client path and subscribes, and hear() reacts to the
 * signals. They share one State, whose address travels as the callback data. Once the program has
 * stored its work, ended() sends the last answer if the session is ending.
 */
#include "shell/session_client.h"

#include <filesystem>

#include <gio/gio.h>

#include "base/trace.h"
#include "shell/gobject_support.h"

namespace shell {

// Callbacks keep a raw pointer to it, so it must stay at one address while they can still run.
struct SessionClient::State {
  std::string app_id;
  std::string startup_id;
  std::function<void()> end;
  Owned<GDBusConnection> bus;
  std::string client_path;
  bool ending_session = false;
};

namespace {

using State = SessionClient::State;

constexpr trace::Target TRACE("tallydesk_lib::shell");
constexpr const char* MANAGER = "org.gnome.SessionManager";
constexpr const char* MANAGER_PATH = "/org/gnome/SessionManager";
constexpr const char* CLIENT_INTERFACE = "org.gnome.SessionManager.ClientPrivate";
constexpr int MANAGER_PATIENCE_MS = 2000;

/// Without one, asking for the bus would start a bus of its own for nobody.
bool has_session_bus() {
  const char* address = g_getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address && *address) return true;
  std::error_code ignored;
  return std::filesystem::exists(std::filesystem::path(g_get_user_runtime_dir()) / "bus", ignored);
}

/// Says that the program is ready for the session to end; `wait` for the manager to have heard it.
void answer_ready(const State& state, bool wait) {
  GVariant* ready = g_variant_new("(bs)", TRUE, "");
  const char* path = state.client_path.c_str();
  if (!wait) {
    return g_dbus_connection_call(state.bus.get(), MANAGER, path, CLIENT_INTERFACE, "EndSessionResponse",
                                  ready, nullptr, G_DBUS_CALL_FLAGS_NONE, MANAGER_PATIENCE_MS, nullptr,
                                  nullptr, nullptr);
  }
  g_autoptr(GError) error = nullptr;
  // Waits for at most 2000 ms. A call that was merely queued could be lost if the process exited
  // right after it.
  g_autoptr(GVariant) reply = g_dbus_connection_call_sync(
      state.bus.get(), MANAGER, path, CLIENT_INTERFACE, "EndSessionResponse", ready, nullptr,
      G_DBUS_CALL_FLAGS_NONE, MANAGER_PATIENCE_MS, nullptr, &error);
  if (!reply) TRACE.warn("the session manager did not hear the end: {}", error->message);
}

void hear(GDBusConnection*, const char*, const char*, const char*, const char* name, GVariant*,
          gpointer data) {
  auto& state = *static_cast<State*>(data);
  const std::string_view signal = name;
  // Asked whether the session may end: nothing stands in the way, and nothing ends yet.
  if (signal == "QueryEndSession") return answer_ready(state, false);
  if (signal != "EndSession" && signal != "Stop") return;
  TRACE.info("ending with the session ({})", signal);
  // Set before `end` runs, because ended() reads it later; after "Stop" it stays false and no
  // answer is sent.
  state.ending_session = signal == "EndSession";
  // `end` is emptied before it is called, so a second signal finds nothing to run.
  if (state.end) std::exchange(state.end, nullptr)();
}

void registered(GObject* bus, GAsyncResult* result, gpointer data) {
  auto& state = *static_cast<State*>(data);
  g_autoptr(GError) error = nullptr;
  g_autoptr(GVariant) reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error);
  if (!reply) return TRACE.info("no session manager: {}", error->message);
  const char* path = nullptr;
  g_variant_get(reply, "(&o)", &path);
  // `path` points into `reply`, which is freed on return, hence the copy.
  state.client_path = path;
  // With a null member name, all signals of the interface on this path arrive, and hear() sorts
  // them.
  g_dbus_connection_signal_subscribe(state.bus.get(), MANAGER, CLIENT_INTERFACE, nullptr, path, nullptr,
                                     G_DBUS_SIGNAL_FLAGS_NONE, hear, &state, nullptr);
}

void connected(GObject*, GAsyncResult* result, gpointer data) {
  auto& state = *static_cast<State*>(data);
  g_autoptr(GError) error = nullptr;
  state.bus = Owned<GDBusConnection>(g_bus_get_finish(result, &error));
  if (!state.bus) return TRACE.info("no session bus: {}", error->message);
  g_dbus_connection_call(state.bus.get(), MANAGER, MANAGER_PATH, MANAGER, "RegisterClient",
                         g_variant_new("(ss)", state.app_id.c_str(), state.startup_id.c_str()),
                         G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, MANAGER_PATIENCE_MS, nullptr,
                         registered, data);
}

}  // namespace

std::string take_startup_id() {
  const char* given = g_getenv("DESKTOP_AUTOSTART_ID");
  // Copied first, since unsetting the variable may invalidate the pointer.
  std::string id = given ? given : "";
  g_unsetenv("DESKTOP_AUTOSTART_ID");
  return id;
}

SessionClient::SessionClient(std::string app_id, std::string startup_id, std::function<void()> end)
    : state_(std::make_unique<State>(
          State{.app_id = std::move(app_id), .startup_id = std::move(startup_id), .end = std::move(end)})) {
  if (has_session_bus()) g_bus_get(G_BUS_TYPE_SESSION, nullptr, connected, state_.get());
}

SessionClient::~SessionClient() = default;

void SessionClient::ended() {
  // The flag is raised only by a signal, which needs a subscription, so the bus and the client
  // path exist here.
  if (state_->ending_session) answer_ready(*state_, true);
}

}  // namespace shell
