#include "store/damaged_file.h"

#include "base/json.h"
#include "core/log.h"

namespace store {

bool file_exists(const fs::path& path) {
  std::error_code ignored;
  return fs::symlink_status(path, ignored).type() != fs::file_type::not_found;
}

Json read_object(const fs::path& path, std::optional<std::string>& damage) {
  Result<Json> stored = files::read_json(path);
  if (stored && stored->is_object()) return std::move(*stored);
  if (file_exists(path)) damage = stored ? json::invalid_type(*stored, "a map") : stored.error();
  return Json::object();
}

Result<> keep_damaged_file(const fs::path& path, std::optional<std::string>& damage) {
  if (!damage) return {};
  if (file_exists(path)) {
    const fs::path kept = TRY(files::set_aside(path));
    lib::app_log("warn", "store",
                 fmt::format("읽을 수 없는 파일 {} 을(를) {} (으)로 옮겨 보관했습니다: {}",
                             files::display(path.filename()), files::display(kept), *damage));
  }
  damage.reset();
  return {};
}

}  // namespace store
