#include "exports/flow.h"

#include "base/json.h"
#include "base/text.h"
#include "company/company_profile.h"
#include "core/config.h"
#include "core/log.h"
#include "exports/docx.h"
#include "exports/file_names.h"
#include "exports/html.h"
#include "exports/labels.h"
#include "exports/xlsx.h"
#include "quotation/record.h"
#include "quotation/totals.h"
#include "quotation/translations.h"
#include "store/store.h"

namespace commands {
namespace {

using exports::KOREAN;
using exports::LANGUAGES;

/// What every document is made from.
struct Source {
  store::Record quotation;
  /// Null when the quotation names no customer, or one that no longer exists.
  store::Record customer;
  std::string issuer;
};

/// The company that sends the documents: the one in the owner's profile, and the program's maker only while
/// the profile names none.
std::string issuer_name() {
  const Json profile = company_profile::load();
  const std::string_view own = text::trim(json::text_or(profile, "name"));
  if (!own.empty()) return std::string(own);
  const config::Branding& branding = config::get().branding;
  return branding.vendor.empty() ? branding.appName : branding.vendor;
}

Result<Source> load_source(std::string_view id) {
  const store::Record quotation = TRY(quotation::load(id));
  // A document whose lines do not add up to what it charges is worse than none.
  TRY(quotation::check_figures(*quotation));
  // Read before the members are made: a failure that returns from among them would leave the quotation
  // that the first one holds unreleased.
  const store::Record customer = TRY(quotation::customer_of(*quotation));
  return Source{.quotation = quotation, .customer = customer, .issuer = issuer_name()};
}

/// Where a document goes: its path, and its folder, held open so that nobody can swap it for a link before
/// the document is written.
struct Destination {
  fs::path path;
  Descriptor folder;
};

/// The document's path, with its folder created. The folders below the user's Documents are the program's
/// and must be real ones: the document never follows a link into someone else's folder.
Result<Destination> prepare_path(const Source& source, std::string_view extension, std::string_view suffix) {
  const std::string& app_name = config::get().branding.appName;
  const store::Snapshot customers = store::load(store::CUSTOMERS);
  const store::Snapshot quotations = store::load(store::QUOTATIONS);
  fs::path path = exports::output_path(*source.quotation, source.customer.get(), extension, app_name, suffix,
                                       {.customers = &customers, .quotations = &quotations});
  const fs::path base = exports::exports_root(app_name).parent_path();
  Descriptor folder = TRY(files::open_real_folders(base, path.parent_path().lexically_relative(base)));
  return Destination{std::move(path), std::move(folder)};
}

Result<fs::path> write_document(const Destination& destination, std::string_view content) {
  TRY(files::write_document(destination.folder, destination.path, content));
  return destination.path;
}

Result<std::string> render_page(const Source& source, bool is_signed, std::string_view lang,
                                const Json* translation) {
  return exports::render_quotation_html(*source.quotation, source.customer.get(), source.issuer, is_signed,
                                        lang, translation);
}

Result<std::string> build_office_file(const Source& source, std::string_view kind) {
  if (kind == "xlsx")
    return exports::build_quotation_xlsx(*source.quotation, source.customer.get(), source.issuer);
  if (kind == "docx")
    return exports::build_quotation_docx(*source.quotation, source.customer.get(), source.issuer);
  return fail("unknown kind");
}

/// None for Korean; else the stored translation, or a fresh one, which is stored for the next export.
Result<std::optional<Json>> resolve_export_translation(std::string_view id, const Json& record,
                                                       std::string_view lang) {
  using Translation = std::optional<Json>;
  if (lang == KOREAN) return Translation();
  if (const Json* stored = quotation::stored_translation(record, lang))
    return Translation(std::in_place, *stored);

  Result<Json> fresh = quotation::make_translation(record, lang);
  if (!fresh) return fail("번역 실패({}): {}", lang, fresh.error());
  // An overtaken translation still belongs to the texts that this export prints.
  if (TRY(quotation::keep_translation(record, *fresh)) == quotation::Kept::Gone)
    return fail(quotation::NO_QUOTATION);
  quotation::audit_translation(id, lang);
  return Translation(std::in_place, std::move(*fresh));
}

Result<fs::path> write_language_page(const Source& source, bool is_signed, std::string_view lang,
                                     const std::optional<Json>& translation) {
  const std::string page = TRY(render_page(source, is_signed, lang, translation ? &*translation : nullptr));
  return write_document(TRY(prepare_path(source, "html", exports::page_suffix(is_signed, lang))), page);
}

std::string_view customer_language(const Source& source) {
  const std::string_view stored = source.customer ? json::text_or(*source.customer, "language") : "";
  return stored.empty() ? KOREAN : stored;
}

std::vector<std::string_view> languages_for(std::string_view customer_language) {
  if (customer_language == KOREAN) return {KOREAN};
  if (customer_language == "en") return {KOREAN, "en"};
  return {KOREAN, "en", customer_language};
}

}  // namespace

Result<Json> export_quotation(platform::Desktop& desktop, std::string_view id, std::string_view kind) {
  const Source source = TRY(load_source(id));
  const bool is_signed = kind == "pdf-signed";
  const bool is_page = is_signed || kind == "pdf-preview";
  const Destination destination = TRY(is_page ? prepare_path(source, "html", exports::page_suffix(is_signed))
                                              : prepare_path(source, kind, ""));
  const std::string content =
      TRY(is_page ? render_page(source, is_signed, KOREAN, nullptr) : build_office_file(source, kind));
  const fs::path path = TRY(write_document(destination, content));

  const bool opened = desktop.open_path(path).has_value();
  return Json{{"ok", true},
              {"path", files::display(path)},
              {"folder", files::display(path.parent_path())},
              {"opened", opened}};
}

Result<Json> export_quotation_pdf_lang(platform::Desktop& desktop, std::string_view id, std::string_view lang,
                                       bool is_signed) {
  if (!exports::is_document_language(lang))
    return fail(R"(지원하지 않는 언어: {} (지원: ["{}"]))", lang, text::join(LANGUAGES, R"(", ")"));

  const Source source = TRY(load_source(id));
  const std::optional<Json> translation = TRY(resolve_export_translation(id, *source.quotation, lang));
  const fs::path path = TRY(write_language_page(source, is_signed, lang, translation));
  std::ignore = desktop.open_path(path);
  lib::audit_log("EXPORT", "quotation", fmt::format("id={}, lang={}, signed={}", id, lang, is_signed));
  return Json{{"ok", true}, {"lang", lang}, {"path", files::display(path)}};
}

Result<Json> export_quotation_pdf_multilang(platform::Desktop& desktop, std::string_view id, bool is_signed) {
  const Source source = TRY(load_source(id));
  const std::vector<std::string_view> languages = languages_for(customer_language(source));

  Json written = Json::array();
  fs::path first;
  for (const std::string_view lang : languages) {
    const std::optional<Json> translation = TRY(resolve_export_translation(id, *source.quotation, lang));
    const fs::path path = TRY(write_language_page(source, is_signed, lang, translation));
    written.push_back({{"lang", lang}, {"path", files::display(path)}});
    if (first.empty()) first = path;
  }
  std::ignore = desktop.open_path(first);
  return Json{{"ok", true},
              {"files", written},
              {"folder", files::display(first.parent_path())},
              {"customerLanguage", customer_language(source)},
              {"languages", languages}};
}

}  // namespace commands
