// The templates root, a folder of the company's own quotation files, and its index `_index.json`. Each root
// has its own index, and nothing is cached: users open the folder and may change anything in it.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "base/files.h"
#include "base/result.h"
#include "company/template_entry.h"

namespace company_templates {

struct Root {
  fs::path path;
  /// Chosen by the user.
  bool is_custom = false;
};

Root templates_root();
std::optional<std::string> custom_root();

/// Creates the root and returns it.
Result<fs::path> ensure_root();

/// Creates the folder and makes it the root; a blank path goes back to the default one. No file is moved.
Result<> set_root(const std::string& path);

/// A missing or damaged index reads as empty.
Entries load_index(const fs::path& root = templates_root().path);

/// A damaged index is set aside before it is replaced.
Result<> save_index(const Entries& entries, const fs::path& root = templates_root().path);

/// Loads, changes and saves the index as one step among all threads. Nothing is written when `change` fails.
Result<> edit_index(const std::function<Result<>(Entries&)>& change,
                    const fs::path& root = templates_root().path);

/// The template that drafts follow: the first active entry that is marked as the default.
std::optional<TemplateEntry> default_template();

}  // namespace company_templates
