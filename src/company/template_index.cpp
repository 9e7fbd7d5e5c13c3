/*
 * Finds the templates root and reads, writes and edits the index in it. The root is looked up in
 * the user state on demand, so a new choice takes effect at the next call. Changes should go
 * through `edit_index`, as `load_index` and `save_index` take no lock of their own.
 */
#include "company/template_index.h"

#include <mutex>

#include "base/json.h"
#include "base/privacy.h"
#include "base/text.h"
#include "platform/folders.h"
#include "store/user_state.h"

namespace company_templates {
namespace {

constexpr const char* ROOT_KEY = "companyTemplatesRoot";

constexpr const char* INDEX_FILE = "_index.json";

fs::path index_path(const fs::path& root) {
  return root / INDEX_FILE;
}

/// The folder may be shared: a link in the index's place could lead to any file the user can read.
std::optional<IndexFile> read_index(const fs::path& root) {
  // A file that cannot be read and one that does not decode both give none; `save_index` tells
  // them apart.
  const Result<std::string> content = files::read_below(root, INDEX_FILE);
  return content ? decode_index(*content) : std::nullopt;
}

}  // namespace

std::optional<std::string> custom_root() {
  const Json state = commands::load_user_state();
  const std::string_view root = json::text_or(state, ROOT_KEY);
  if (text::is_blank(root)) return std::nullopt;
  // Copied, because the view points into `state`, which ends here.
  return std::string(root);
}

Root templates_root() {
  if (const std::optional<std::string> root = custom_root()) return {*root, true};
  return {folders::app_roaming() / "company-templates", false};
}

Result<fs::path> ensure_root() {
  fs::path root = templates_root().path;
  TRY(files::create_private_folders(root));
  return root;
}

Result<> set_root(const std::string& path) {
  const std::string_view root = text::trim(path);
  if (root.empty()) return commands::remove_user_state(ROOT_KEY);
  // Done before the setting is written, so a folder that cannot be created leaves the former root
  // in force.
  TRY(files::create_private_folders(root));
  return commands::write_user_state(ROOT_KEY, root);
}

Entries load_index(const fs::path& root) {
  return read_index(root).value_or(IndexFile()).templates;
}

Result<> save_index(const Entries& entries, const fs::path& root) {
  const fs::path path = index_path(root);
  // A damaged index is kept aside; one that cannot be read at all may be whole, and is not written over.
  const std::optional<std::string> stored = TRY(files::read_if_there(root, INDEX_FILE));
  // An empty file counts as damaged, a missing one does not. If setting aside fails, the save
  // stops and the old file stays.
  if (stored && !decode_index(*stored)) TRY(files::set_aside(path));
  return files::write(path, encode_index({entries}));
}

Result<> edit_index(const std::function<Result<>(Entries&)>& change, const fs::path& root) {
  // One lock for all roots, in this process only. It is not recursive, so `change` must not call
  // `edit_index`.
  static std::mutex editing;
  const std::lock_guard lock(editing);
  Entries entries = load_index(root);
  // Works on a local list, so whatever a failed change did to it is dropped.
  TRY(change(entries));
  return save_index(entries, root);
}

std::optional<TemplateEntry> default_template() {
  // The filtered list holds copies, so an entry can be moved out of it. If T01 is marked but
  // archived and T02 is marked and active, the answer is T02.
  for (TemplateEntry& entry : filter_active(load_index())) {
    if (entry.is_default) return std::move(entry);
  }
  return std::nullopt;
}

}  // namespace company_templates
