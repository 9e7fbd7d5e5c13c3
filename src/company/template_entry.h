// What is known about one of the company's own quotation files, and its form in the index file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json_fwd.h"

namespace company_templates {

struct TemplateEntry {
  /// "T01", "T02", ...
  std::string id;
  /// The file's name inside the templates root.
  std::string file;
  std::string name;
  /// A Markdown bullet list, written by the LLM.
  std::string styleGuide;
  std::string fileHash;
  std::string ingestedAt;
  std::uint64_t bytes = 0;
  /// The key `default`: drafts follow this template.
  bool is_default = false;
  /// The user's own additions to the guide.
  std::string notes;
  bool deleted = false;
  bool archived = false;
  std::optional<std::string> deletedAt;
  std::optional<std::string> archivedAt;

  bool is_active() const { return !deleted && !archived; }
};

/// In the order in which they were added.
using Entries = std::vector<TemplateEntry>;

struct IndexFile {
  Entries templates;
};

/// None when anything in the text is missing, repeated or of the wrong type: there is no partial result.
std::optional<IndexFile> decode_index(std::string_view text);
std::string encode_index(const IndexFile& index);

/// The list for the page.
Json entries_to_json(const Entries& entries);

Entries filter_active(const Entries& entries);
Entries filter_trash(const Entries& entries);
/// Those that are archived and not in the trash.
Entries filter_archived(const Entries& entries);

}  // namespace company_templates
