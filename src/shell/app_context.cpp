/*
 * Fills the `Context` from constants, the build settings and the embedded files. The window label
 * "main" is also what the permission check gets as the caller's label, so the two have to agree.
 */
#include "shell/app_context.h"

#include "core/build_settings.h"

namespace app_context {

Result<Context> build() {
  shell::Version version = TRY(shell::Version::parse(build::VERSION));
  return Context{
      .product_name = "말랑AI",
      .version = std::move(version),
      .identifier = "ai.velmont.mallang",
      .window = {.label = "main", .title = "말랑AI — 견적", .size = {1320, 860}, .min_size = {1024, 640}},
      .updater = {.endpoints = build::settings().updateEndpoints, .pubkey = build::settings().updatePubkey},
      .permissions = shell::page_permissions(),
      .assets = shell::AssetSet(shell::embedded::ASSETS),
      .icon_png = shell::embedded::ICON_PNG,
  };
}

}  // namespace app_context
