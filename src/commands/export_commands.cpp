// The documents made from a quotation.
#include "commands/areas.h"
#include "core/config.h"
#include "exports/file_names.h"
#include "exports/flow.h"
#include "exports/labels.h"

namespace commands {
namespace {

using platform::Desktop;

// The body keeps only a view of the kind, so the text must outlive the table. The string literals
// passed below do.
auto export_as(std::string_view kind) {
  return [kind](Desktop& desktop, const std::string& id) { return export_quotation(desktop, id, kind); };
}

// The last parameter is filled by the key "signed", a reserved word in C++ and so not usable as
// its name. It is not optional: leaving it out is an error, not false.
Result<Json> quotation_export_pdf_lang(Desktop& desktop, const std::string& id, const std::string& lang,
                                       bool is_signed) {
  return export_quotation_pdf_lang(desktop, id, lang, is_signed);
}

Result<Json> quotation_export_pdf_multilang(Desktop& desktop, const std::string& id, bool is_signed) {
  return export_quotation_pdf_multilang(desktop, id, is_signed);
}

std::string quotation_exports_root() {
  return files::display(exports::exports_root(config::get().branding.appName));
}

Json quotation_languages() {
  Json languages = Json::array();
  for (const std::string_view code : exports::LANGUAGES) {
    const exports::QuotationLabels labels = exports::labels::for_lang(code);
    // A braced list of pairs that each begin with a string becomes a JSON object, so the answer is
    // an array of objects in the order of LANGUAGES.
    languages.push_back(
        {{"code", code}, {"name", labels.lang_name}, {"flag", labels.flag}, {"rtl", labels.rtl}});
  }
  return languages;
}

}  // namespace

Table export_commands() {
  using enum Mode;
  // The exports run as tasks, while the two lookups at the end answer on the calling thread.
  return {
      row("quotation_export_xlsx", Async, {"id"}, export_as("xlsx")),
      row("quotation_export_docx", Async, {"id"}, export_as("docx")),
      row("quotation_export_pdf_preview", Async, {"id"}, export_as("pdf-preview")),
      row("quotation_export_pdf_signed", Async, {"id"}, export_as("pdf-signed")),
      row("quotation_export_pdf_lang", Async, {"id", "lang", "signed"}, quotation_export_pdf_lang),
      row("quotation_export_pdf_multilang", Async, {"id", "signed"}, quotation_export_pdf_multilang),
      row("quotation_exports_root", Sync, quotation_exports_root),
      row("quotation_languages", Sync, quotation_languages),
  };
}

}  // namespace commands
