#include "exports/file_names.h"

#include "base/json.h"
#include "base/text.h"
#include "exports/content.h"
#include "exports/labels.h"
#include "platform/folders.h"
#include "quotation/record.h"

namespace exports {
namespace {

constexpr size_t MAX_PART_CHARS = 80;

/// Even at four bytes each, these leave room in a name for the version and the extension.
constexpr size_t MAX_LANGUAGE_CHARS = 50;

std::string customer_folder(const Json* customer) {
  const std::string name = files::fit_name(sanitize_file_name(customer_name(customer).value_or("_개인")));
  // ".." would lead out of the root.
  return name.find_first_not_of('.') == std::string::npos ? "" : name;
}

}  // namespace

fs::path exports_root(std::string_view app_name) {
  if (const auto documents = folders::documents())
    return *documents / files::fit_name(sanitize_file_name(app_name));
  return folders::local_data() ? folders::app_local() / "exports" : "./exports";
}

fs::path output_path(const Json& quotation, const Json* customer, std::string_view extension,
                     std::string_view app_name, std::string_view suffix) {
  const std::string stem = sanitize_file_name(json::text_or(quotation, "title", "quotation"));
  const std::string tail = fmt::format("_v{}{}.{}", quotation::version_of(quotation), suffix, extension);
  return exports_root(app_name) / customer_folder(customer) / files::fit_name(stem, tail);
}

std::string_view page_suffix(bool is_signed) {
  return is_signed ? "_signed" : "_preview";
}

std::string page_suffix(bool is_signed, std::string_view lang) {
  std::string code = sanitize_file_name(lang);
  // "ko " is another language than "ko", and its page must not replace the Korean one.
  if (code != lang && is_document_language(code)) code += '_';
  code = text::replace_all(code, "-", "_");
  return fmt::format("{}_{}", page_suffix(is_signed), text::first_chars(code, MAX_LANGUAGE_CHARS));
}

std::string sanitize_file_name(std::string_view raw) {
  const std::string filtered = file_name_char_filter(raw);
  return std::string(text::first_chars(text::join(text::words(filtered), " "), MAX_PART_CHARS));
}

std::string file_name_char_filter(std::string_view raw) {
  constexpr std::string_view FORBIDDEN = R"("*/:<>?\|)";
  std::string kept(raw);
  std::erase_if(kept, [&](char c) { return c == '\0' || FORBIDDEN.contains(c); });
  return kept;
}

}  // namespace exports
