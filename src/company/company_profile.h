// companyProfile.json: the issuing company's names, contacts, logo, stamp and signature. It is a free JSON
// object, read afresh at every use; readers treat an absent key like an empty text.
#pragma once

#include "base/files.h"
#include "base/json_fwd.h"
#include "base/result.h"

namespace company_profile {

fs::path profile_path();

/// Whatever value the file holds, or an empty object when it is missing or damaged.
Json load();

/// Lays the patch's members over the stored ones and returns the result. An oversized image refuses the whole
/// patch. A damaged file is set aside first; one that cannot be read fails the save, naming the file.
Result<Json> save_patch(const Json& patch);

/// Deletes the file, if there is one.
Result<> clear();

}  // namespace company_profile
