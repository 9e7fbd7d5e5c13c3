// Shell scripts that stand in for installed command-line tools.
#pragma once

#include <string>

#include "support/sandbox.h"

namespace test {

/// With this as its PATH, a driver finds the installed stand-ins and nothing else.
inline fs::path tools_folder() {
  return home() / "bin";
}

/// The script itself sees the system's usual programs.
inline void install_tool(const std::string& name, const std::string& script) {
  write_file(tools_folder() / name, "#!/bin/sh\nPATH=/usr/bin:/bin\n" + script + "\n");
  fs::permissions(tools_folder() / name, fs::perms::owner_all);
}

}  // namespace test
