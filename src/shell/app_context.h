// The fixed description of the application, from which the shell makes its window and its services.
#pragma once

#include <string>
#include <vector>

#include "base/result.h"
#include "shell/assets.h"
#include "shell/permissions.h"
#include "shell/version.h"

namespace app_context {

struct Size {
  int width = 0;
  int height = 0;
};

struct Window {
  /// How the permissions name the window.
  std::string label;
  std::string title;
  Size size;
  Size min_size;
};

struct Updater {
  /// Addresses of latest.json, tried in order.
  std::vector<std::string> endpoints;
  /// The minisign public-key file, in base64.
  std::string pubkey;
};

struct Context {
  std::string product_name;
  shell::Version version;
  /// Also the name of the desktop entry and of the installed icons.
  std::string identifier;
  Window window;
  Updater updater;
  shell::Permissions permissions;
  shell::AssetSet assets;
  std::string_view icon_png;
};

/// Fails only when the build's version is malformed.
Result<Context> build();

}  // namespace app_context
