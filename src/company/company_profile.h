// companyProfile.json: the issuing company's names, contacts, logo, stamp and signature. It is a free JSON
// object, read afresh at every use; readers treat an absent key like an empty text.
#pragma once

#include <string_view>

#include "base/files.h"
#include "base/json_fwd.h"
#include "base/result.h"

namespace company_profile {

fs::path profile_path();

/// The three pictures, each a data URL.
inline constexpr std::string_view PICTURE_KEYS[] = {"logoDataUrl", "stampDataUrl", "signatureDataUrl"};

/// Whether `url` is a picture that carries itself: "data:image/…;base64," and base64. Anything else, such as
/// a remote address, would reach out to its server from every customer's copy of a document.
bool is_picture(std::string_view url);

/// Whatever value the file holds, or an empty object when it is missing or damaged.
Json load();

/// Lays the patch's members over the stored ones and returns the result. An oversized image, or one that is
/// not a picture (`is_picture`, the empty text and null clear one), refuses the whole patch. A damaged file
/// is set aside first; one that cannot be read fails the save, naming the file.
Result<Json> save_patch(const Json& patch);

/// Deletes the file, if there is one.
Result<> clear();

}  // namespace company_profile
