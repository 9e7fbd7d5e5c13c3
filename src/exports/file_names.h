// Where exported documents go: <root>/<customer>/<title>_v<version><suffix>.<extension>. Nothing here touches
// the disk.
#pragma once

#include <string>
#include <string_view>

#include "base/files.h"
#include "base/json_fwd.h"
#include "store/store.h"

namespace exports {

/// The application's folder in Documents, else `exports` in its local data folder, else "./exports".
fs::path exports_root(std::string_view app_name);

/// The records that could share a name with the one exported, in the order they were stored.
struct Neighbours {
  /// Every customer, so that namesakes keep apart.
  const store::Snapshot* customers = nullptr;
  /// The quotations, so that two with the same title and version keep apart.
  const store::Snapshot* quotations = nullptr;
};

/// A title too long for the file system is shortened; version, suffix and extension stay whole. Of the
/// customers whose folder would have the same name, the first stored keeps it and each later one gets the
/// start of its id: "한빛정밀 (3f2a9c1e)". The same holds for the files of two quotations of one customer
/// with the same title and version. So no export ever replaces a file made for another quotation.
fs::path output_path(const Json& quotation, const Json* customer, std::string_view extension,
                     std::string_view app_name, std::string_view suffix = "",
                     const Neighbours& neighbours = {});

/// "_signed" or "_preview".
std::string_view page_suffix(bool is_signed);

/// The same with the language, which may be any text of a customer record: "_signed_zh_CN".
std::string page_suffix(bool is_signed, std::string_view lang);

/// The text as part of a name: filtered, with single blanks between its words, and at most 80 characters.
std::string sanitize_file_name(std::string_view raw);

/// Drops the characters that Windows forbids, since these files are passed on to other machines, and the
/// controls and invisible characters that would make a name read as another (`text::is_hidden_control`).
std::string file_name_char_filter(std::string_view raw);

}  // namespace exports
