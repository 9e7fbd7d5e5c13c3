/*
 * Changes single entries of the index, and moves the default mark on when its holder is put away
 * or removed. The functions hand a change to `edit_index`, which loads the entries, applies it and
 * saves them; an error from the change, such as an unknown id, leaves the index unwritten. The
 * setters keep each state flag and its time in step.
 */
#include "company/template_edits.h"

#include <algorithm>
#include <utility>

#include <unistd.h>

#include "base/text.h"
#include "base/timestamp.h"
#include "company/template_index.h"

namespace company_templates {
namespace {

// The iterator points into `entries` and is good only until the list is altered.
Result<Entries::iterator> find_entry(Entries& entries, const std::string& id) {
  const auto entry = std::ranges::find(entries, id, &TemplateEntry::id);
  if (entry == entries.end()) return fail(template_not_found_error(id));
  return entry;
}

Result<> edit_entry(const std::string& id, const std::function<void(TemplateEntry&)>& change) {
  return edit_index([&](Entries& entries) -> Result<> {
    change(*TRY(find_entry(entries, id)));
    return {};
  });
}

// Leaving the trash clears the time, and trashing an entry again renews it.
void set_deleted(TemplateEntry& entry, bool deleted) {
  entry.deleted = deleted;
  entry.deletedAt = deleted ? std::optional(timestamp::utc()) : std::nullopt;
}

void set_archived(TemplateEntry& entry, bool archived) {
  entry.archived = archived;
  entry.archivedAt = archived ? std::optional(timestamp::utc()) : std::nullopt;
}

enum class Place { Trash, Archive };

// Sets both states, so an entry is in one place at a time: an archived entry that is trashed and
// then restored comes back active, not archived.
Result<> put_away(const std::string& id, Place place) {
  return edit_index([&](Entries& entries) -> Result<> {
    const auto entry = TRY(find_entry(entries, id));
    set_deleted(*entry, place == Place::Trash);
    set_archived(*entry, place == Place::Archive);
    // Must follow the two setters, or the entry would still be active and could inherit its own
    // mark. With T01 the default, T02 archived and T03 active, putting T01 away marks T03. With no
    // active entry left, nothing is marked.
    if (std::exchange(entry->is_default, false)) {
      const auto heir = std::ranges::find_if(entries, &TemplateEntry::is_active);
      if (heir != entries.end()) heir->is_default = true;
    }
    return {};
  });
}

/// The root may be a shared folder, so the index is not trusted to name only what lies inside it.
bool is_plain_file_name(std::string_view name) {
  using namespace std::string_view_literals;
  // The `sv` literal keeps the zero byte among the characters searched for; a plain C string would
  // end before it.
  return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\\0"sv) == name.npos;
}

}  // namespace

std::string template_not_found_error(const std::string& id) {
  return "템플릿 없음: " + id;
}

Result<> set_default_entry(const std::string& id) {
  return edit_index([&](Entries& entries) -> Result<> {
    // Checked before the loop, which would otherwise take the mark from every entry when the id is
    // unknown.
    if (!find_entry(entries, id)) return fail("템플릿을 찾을 수 없음: {}", id);
    for (TemplateEntry& entry : entries) entry.is_default = entry.id == id;
    return {};
  });
}

Result<> rename_entry(const std::string& id, const std::string& name) {
  return edit_entry(id, [&](TemplateEntry& entry) { entry.name = text::trim(name); });
}

Result<> set_entry_notes(const std::string& id, const std::string& notes) {
  return edit_entry(id, [&](TemplateEntry& entry) { entry.notes = notes; });
}

Result<> soft_delete_entry(const std::string& id) {
  return put_away(id, Place::Trash);
}

Result<> archive_entry(const std::string& id) {
  return put_away(id, Place::Archive);
}

Result<> restore_entry(const std::string& id) {
  return edit_entry(id, [](TemplateEntry& entry) { set_deleted(entry, false); });
}

Result<> unarchive_entry(const std::string& id) {
  return edit_entry(id, [](TemplateEntry& entry) { set_archived(entry, false); });
}

Result<> remove_entry(const std::string& id) {
  // Taken once, so that the file and the index come from the same folder even if the user changes
  // the root meanwhile.
  const fs::path root = templates_root().path;
  const auto remove = [&](Entries& entries) -> Result<> {
    const auto entry = TRY(find_entry(entries, id));
    // The result is ignored, so an entry whose file is already gone can still be removed. For a
    // symbolic link, `unlink` takes away the link and not its target.
    if (is_plain_file_name(entry->file)) ::unlink((root / entry->file).c_str());
    // Read before `erase`, which invalidates the iterator.
    const bool was_default = entry->is_default;
    entries.erase(entry);
    if (was_default && !entries.empty()) entries.front().is_default = true;
    return {};
  };
  return edit_index(remove, root);
}

}  // namespace company_templates
