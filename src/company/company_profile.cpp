#include "company/company_profile.h"

#include <algorithm>
#include <cctype>

#include "base/json.h"
#include "base/privacy.h"
#include "platform/folders.h"
#include "store/damaged_file.h"

namespace company_profile {
namespace {

constexpr size_t MAX_DATA_URL_BYTES = 1'024'000;
/// What users are told: the size of a picture file that is sure to fit once it is encoded.
constexpr int MAX_PICTURE_KB = 500;

bool is_base64(std::string_view text) {
  const size_t padding = text.ends_with("==") ? 2 : text.ends_with("=") ? 1 : 0;
  text.remove_suffix(padding);
  return std::ranges::all_of(text,
                             [](unsigned char c) { return std::isalnum(c) != 0 || c == '+' || c == '/'; });
}

Result<> check_images(const Json& patch) {
  for (const std::string_view key : PICTURE_KEYS) {
    const Json& value = json::member(patch, key);
    if (value.is_null()) continue;
    const std::string_view url = json::text_or(patch, key);
    if (url.size() > MAX_DATA_URL_BYTES)
      return fail("{} 이미지가 너무 큽니다 (최대 {}KB 원본)", key, MAX_PICTURE_KB);
    if (!value.is_string() || (!url.empty() && !is_picture(url)))
      return fail("{} 에는 그림 파일만 넣을 수 있습니다 (data:image/…;base64, 형식)", key);
  }
  return {};
}

}  // namespace

bool is_picture(std::string_view url) {
  constexpr std::string_view SCHEME = "data:image/", ENCODING = ";base64,";
  if (!url.starts_with(SCHEME)) return false;
  url.remove_prefix(SCHEME.size());
  const size_t type_end = url.find(ENCODING);
  if (type_end == 0 || type_end == std::string_view::npos) return false;
  const bool is_type = std::ranges::all_of(url.substr(0, type_end), [](unsigned char c) {
    return std::isalnum(c) != 0 || c == '+' || c == '-' || c == '.';
  });
  return is_type && is_base64(url.substr(type_end + ENCODING.size()));
}

fs::path profile_path() {
  return folders::app_local() / "data" / "companyProfile.json";
}

Json load() {
  return files::read_json(profile_path()).value_or(Json::object());
}

Result<Json> save_patch(const Json& patch) {
  TRY(check_images(patch));
  const fs::path file = profile_path();
  // The images and names of a damaged profile may still be recovered by hand, and are kept aside; one that
  // cannot be read at all may be whole, and is not written over.
  std::optional<std::string> damage;
  Json profile = TRY(store::read_object(file, damage));
  if (patch.is_object()) profile.update(patch);
  TRY(files::create_named_private_folders(file.parent_path()));
  TRY(store::keep_damaged_file(file, damage));
  TRY(files::write(file, json::pretty(profile)));
  return profile;
}

Result<> clear() {
  std::error_code error;
  if (!fs::exists(profile_path(), error)) return {};
  fs::remove(profile_path(), error);
  if (error) return fail(files::os_error(error.value()));
  return {};
}

}  // namespace company_profile
