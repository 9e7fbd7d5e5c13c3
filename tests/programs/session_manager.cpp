// tallydesk-session-manager: a stand-in for the desktop's session manager on the session bus that its
// environment names, for the tests of the window. Never installed.
//
// It owns org.gnome.SessionManager, says "owned" once it does, and "registered <app id>" when a client has
// registered. The line "end" on its input ends the session as a desktop does at logout: it asks the client
// whether the session may end (QueryEndSession), and once the client has said so, ends it (EndSession). Each
// answer of the client is said as "ready <n>", n counting from 1.
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

#include <gio/gio.h>

namespace {

constexpr const char* MANAGER = "org.gnome.SessionManager";
constexpr const char* CLIENT_PATH = "/org/gnome/SessionManager/Client1";
constexpr const char* CLIENT_INTERFACE = "org.gnome.SessionManager.ClientPrivate";

constexpr const char* INTERFACES = R"(<node>
  <interface name="org.gnome.SessionManager">
    <method name="RegisterClient">
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="o" direction="out"/>
    </method>
  </interface>
  <interface name="org.gnome.SessionManager.ClientPrivate">
    <method name="EndSessionResponse"><arg type="b" direction="in"/><arg type="s" direction="in"/></method>
    <signal name="QueryEndSession"><arg type="u"/></signal>
    <signal name="EndSession"><arg type="u"/></signal>
  </interface>
</node>)";

GDBusConnection* bus = nullptr;
std::string client;
int answers = 0;

void say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

void emit(const char* signal) {
  g_dbus_connection_emit_signal(bus, client.c_str(), CLIENT_PATH, CLIENT_INTERFACE, signal,
                                g_variant_new("(u)", 0U), nullptr);
}

void serve(GDBusConnection*, const char* sender, const char*, const char*, const char* method, GVariant* args,
           GDBusMethodInvocation* invocation, gpointer) {
  if (std::string_view(method) == "RegisterClient") {
    const char* app_id = nullptr;
    g_variant_get(args, "(&s&s)", &app_id, nullptr);
    client = sender;
    say(std::string("registered ") + app_id);
    return g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", CLIENT_PATH));
  }
  say("ready " + std::to_string(++answers));
  g_dbus_method_invocation_return_value(invocation, nullptr);
  // The session ends once the client has agreed that it may.
  if (answers == 1) emit("EndSession");
}

void owned(GDBusConnection* connection, const char*, gpointer) {
  bus = connection;
  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(INTERFACES, nullptr);
  const GDBusInterfaceVTable vtable{.method_call = serve};
  g_dbus_connection_register_object(connection, "/org/gnome/SessionManager", node->interfaces[0], &vtable,
                                    nullptr, nullptr, nullptr);
  g_dbus_connection_register_object(connection, CLIENT_PATH, node->interfaces[1], &vtable, nullptr, nullptr,
                                    nullptr);
  say("owned");
}

}  // namespace

int main() {
  g_bus_own_name(
      G_BUS_TYPE_SESSION, MANAGER, G_BUS_NAME_OWNER_FLAGS_NONE, nullptr, owned,
      +[](GDBusConnection*, const char*, gpointer) { std::exit(1); }, nullptr, nullptr);
  std::thread([] {
    for (std::string line; std::getline(std::cin, line);) {
      if (line == "end") g_idle_add_once([](gpointer) { emit("QueryEndSession"); }, nullptr);
    }
    std::exit(0);
  }).detach();
  g_main_loop_run(g_main_loop_new(nullptr, FALSE));
}
