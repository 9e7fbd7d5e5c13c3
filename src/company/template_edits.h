// What users do to the entries of the template index. An entry is found by its id whatever its state, and
// each function is one load and one save.
#pragma once

#include <string>

#include "base/result.h"

namespace company_templates {

std::string template_not_found_error(const std::string& id);

/// Takes the default mark from every other entry.
Result<> set_default_entry(const std::string& id);

/// The name is trimmed; notes are kept as they are.
Result<> rename_entry(const std::string& id, const std::string& name);
Result<> set_entry_notes(const std::string& id, const std::string& notes);

// These two pass the default mark on to the first active entry.
Result<> soft_delete_entry(const std::string& id);
Result<> archive_entry(const std::string& id);

// These do not bring it back.
Result<> restore_entry(const std::string& id);
Result<> unarchive_entry(const std::string& id);

/// Deletes the entry and its file. The default mark goes to the first remaining entry, active or not.
Result<> remove_entry(const std::string& id);

}  // namespace company_templates
