/*
 * Reads a JSON object and reports bad content through `damage` rather than as an error, so that a
 * later write can first move the file aside. The caller holds `damage` between the two steps.
 */
#include "store/damaged_file.h"

#include "base/json.h"
#include "core/log.h"

namespace store {

Result<Json> read_object(const fs::path& path, std::optional<std::string>& damage) {
  const std::optional<std::string> text = TRY(files::read_if_there(path));
  if (!text) return Json::object();
  Result<Json> stored = json::parse(*text);
  // Success leaves `damage` as it was, so the caller clears it before reading.
  if (stored && stored->is_object()) return std::move(*stored);
  damage = stored ? json::invalid_type(*stored, "a map") : stored.error();
  return Json::object();
}

Result<> keep_damaged_file(const fs::path& path, std::optional<std::string>& damage) {
  if (!damage) return {};
  if (files::is_there(path)) {
    const fs::path kept = TRY(files::set_aside(path));
    lib::app_log("warn", "store",
                 fmt::format("읽을 수 없는 파일 {} 을(를) {} (으)로 옮겨 보관했습니다: {}",
                             files::display(path.filename()), files::display(kept), *damage));
  }
  // A failed move returns earlier and keeps the damage, so the next attempt tries the move again.
  damage.reset();
  return {};
}

std::string damaged_file_error(const fs::path& path, std::string_view damage) {
  return fmt::format("{} 파일이 손상되었습니다: {}", files::display(path.filename()), damage);
}

}  // namespace store
