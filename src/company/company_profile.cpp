#include "company/company_profile.h"

#include "base/json.h"
#include "platform/folders.h"
#include "store/damaged_file.h"

namespace company_profile {
namespace {

constexpr size_t MAX_DATA_URL_BYTES = 1'024'000;
/// What users are told: the size of a picture file that is sure to fit once it is encoded.
constexpr int MAX_PICTURE_KB = 500;

Result<> check_images(const Json& patch) {
  for (const std::string_view key : {"logoDataUrl", "stampDataUrl", "signatureDataUrl"}) {
    if (json::text_or(patch, key).size() > MAX_DATA_URL_BYTES) {
      return fail("{} 이미지가 너무 큽니다 (최대 {}KB 원본)", key, MAX_PICTURE_KB);
    }
  }
  return {};
}

}  // namespace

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
