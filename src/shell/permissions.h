// Which of the shell's own operations the page may invoke. They are named "service:operation"; the
// application's commands have no colon and need no permission.
#pragma once

#include <string_view>
#include <vector>

namespace shell {

struct Caller {
  std::string_view window_label;
  /// Whether the call comes from the embedded page rather than from any other document.
  bool is_own_page = false;
};

/// Operations of one service, granted to the embedded page in the windows whose label matches the pattern.
struct Grant {
  std::string_view windows;
  std::string_view service;
  std::vector<std::string_view> operations;
};

struct Permissions {
  std::vector<Grant> grants;
  /// The addresses that the opener takes.
  std::vector<std::string_view> opener_scope;

  /// An operation without a grant is refused.
  bool allows(const Caller& caller, std::string_view operation) const;
  bool allows_opening(std::string_view url) const;
};

Permissions page_permissions();

inline bool is_shell_operation(std::string_view name) {
  return name.contains(':');
}

}  // namespace shell
