// Where exported documents go: <root>/<customer>/<title>_v<version><suffix>.<extension>. Nothing here touches
// the disk.
#pragma once

#include <string>
#include <string_view>

#include "base/files.h"
#include "base/json_fwd.h"

namespace exports {

/// The application's folder in Documents, else `exports` in its local data folder, else "./exports".
fs::path exports_root(std::string_view app_name);

/// A title too long for the file system is shortened; version, suffix and extension stay whole.
fs::path output_path(const Json& quotation, const Json* customer, std::string_view extension,
                     std::string_view app_name, std::string_view suffix = "");

/// "_signed" or "_preview".
std::string_view page_suffix(bool is_signed);

/// The same with the language, which may be any text of a customer record: "_signed_zh_CN".
std::string page_suffix(bool is_signed, std::string_view lang);

/// The text as part of a name: filtered, with single blanks between its words, and at most 80 characters.
std::string sanitize_file_name(std::string_view raw);

/// Drops NUL and the characters that Windows forbids, since these files are passed on to other machines.
std::string file_name_char_filter(std::string_view raw);

}  // namespace exports
