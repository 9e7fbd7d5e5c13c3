// The program as a client of the desktop's session manager, through the D-Bus interface
// org.gnome.SessionManager that GTK's own applications use.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace shell {

/// The startup id that a session manager gives a program it starts, taken out of the environment so that the
/// programs this one opens do not claim it. Call it before any thread starts.
std::string take_startup_id();

/// The bus refers to the client until the process ends, so it lasts as long.
class SessionClient {
 public:
  /// Registers in the background as `app_id`, the name of the desktop entry. At the end of the session, or
  /// when the manager asks the program to stop, `end` runs on the main thread, where it is to close the
  /// program as the window's own close does. Without a session bus or manager nothing happens.
  SessionClient(std::string app_id, std::string startup_id, std::function<void()> end);
  SessionClient(const SessionClient&) = delete;
  SessionClient& operator=(const SessionClient&) = delete;
  ~SessionClient();

  /// Tells a manager that is ending the session that everything is stored and the program goes now. The
  /// manager waits for this before it ends the session; it is not waited for longer than briefly.
  void ended();

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace shell
