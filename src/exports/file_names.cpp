#include "exports/file_names.h"

#include <mutex>
#include <unordered_map>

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

/// Enough of a UUID to tell namesakes apart.
constexpr size_t ID_PIECE_CHARS = 8;

std::string plain_folder(const Json* customer) {
  return sanitize_file_name(customer_name(customer).value_or("_개인"));
}

/// Of each name that the records give, the place of the first record with it. Made once for each state of
/// the records, so that naming a file costs the same however long the history.
class FirstOfNames {
 public:
  using Places = std::unordered_map<std::string, size_t>;

  template <class NameOf>
  std::shared_ptr<const Places> of(const store::Snapshot& records, NameOf name_of) {
    const std::lock_guard lock(mutex_);
    if (records_ != records || !places_) {
      auto places = std::make_shared<Places>(records.size());
      for (size_t place = 0; place < records.size(); ++place)
        places->try_emplace(name_of(records.records()[place].get()), place);
      places_ = std::move(places);
      records_ = records;
    }
    return places_;
  }

 private:
  std::mutex mutex_;
  std::optional<store::Snapshot> records_;
  std::shared_ptr<const Places> places_;
};

/// The start of the record's id when an earlier record among `records` has the same `name_of`; else "".
template <class NameOf>
std::string distinguishing_part(const Json* record, const store::Snapshot* records, FirstOfNames& names,
                                NameOf name_of) {
  if (!record || !records) return "";
  const std::string_view id = json::text_or(*record, "id");
  const auto places = names.of(*records, name_of);
  const auto first = places->find(name_of(record));
  if (first == places->end()) return "";
  // The record itself, stored first under its name, keeps the name.
  const std::optional<size_t> own = id.empty() ? std::nullopt : records->position_of(id);
  if (own && *own <= first->second) return "";
  return fmt::format(" ({})", text::first_chars(id, ID_PIECE_CHARS));
}

std::string customer_folder(const Json* customer, const store::Snapshot* customers) {
  static FirstOfNames names;
  const std::string name =
      files::fit_name(plain_folder(customer), distinguishing_part(customer, customers, names, plain_folder));
  // ".." would lead out of the root.
  return name.find_first_not_of('.') == std::string::npos ? "" : name;
}

std::string title_stem(const Json* quotation) {
  return sanitize_file_name(json::text_or(*quotation, "title", "quotation"));
}

}  // namespace

fs::path exports_root(std::string_view app_name) {
  if (const auto documents = folders::documents())
    return *documents / files::fit_name(sanitize_file_name(app_name));
  return folders::local_data() ? folders::app_local() / "exports" : "./exports";
}

fs::path output_path(const Json& quotation, const Json* customer, std::string_view extension,
                     std::string_view app_name, std::string_view suffix, const Neighbours& neighbours) {
  // Files of one folder: the same customer, title and version.
  static FirstOfNames files;
  const auto file_of = [](const Json* other) {
    return fmt::format("{}\n{}\n{}", json::text_or(*other, "customerId"), title_stem(other),
                       quotation::version_of(*other));
  };
  const std::string tail =
      fmt::format("{}_v{}{}.{}", distinguishing_part(&quotation, neighbours.quotations, files, file_of),
                  quotation::version_of(quotation), suffix, extension);
  return exports_root(app_name) / customer_folder(customer, neighbours.customers) /
         files::fit_name(title_stem(&quotation), tail);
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
  std::string kept = text::without_hidden_controls(raw);
  std::erase_if(kept, [&](char c) { return FORBIDDEN.contains(c); });
  return kept;
}

}  // namespace exports
