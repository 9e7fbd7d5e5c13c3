/*
 * Checks addresses and paths before the platform's own launch functions see them. A NUL is
 * refused, since a C string would end there, and a path must resolve to something that exists;
 * reveal passes on the resolved path, open_path the one it was given.
 */
#include "platform/desktop.h"

namespace platform {
namespace {

Result<fs::path> resolve(const fs::path& path) {
  if (path.native().contains('\0')) return fail(files::os_error(EINVAL));
  std::error_code error;
  fs::path canonical = fs::canonical(path, error);
  if (error) return fail(files::os_error(error.value()));
  return canonical;
}

}  // namespace

Result<> Desktop::open_url(const std::string& url) {
  if (url.contains('\0')) return fail(files::os_error(EINVAL));
  return launch_url(url);
}

Result<> Desktop::open_path(const fs::path& path) {
  TRY(resolve(path));
  return launch_path(path);
}

Result<> Desktop::reveal(const fs::path& path) {
  return show_in_folder(TRY(resolve(path)));
}

}  // namespace platform
