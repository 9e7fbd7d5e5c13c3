// Exporting a stored quotation: the document is built, written into the customer's export folder in place of
// an earlier one, and opened. A file that nothing can open is still a successful export.
#pragma once

#include <string_view>

#include "base/json_fwd.h"
#include "base/result.h"
#include "platform/desktop.h"

namespace commands {

/// One Korean document of the kind "xlsx", "docx", "pdf-preview" or "pdf-signed" (the last two are HTML
/// pages). Answers {ok, path, folder, opened}.
Result<Json> export_quotation(platform::Desktop& desktop, std::string_view id, std::string_view kind);

/// One page in one of exports::LANGUAGES, translated first if need be. Answers {ok, lang, path}.
Result<Json> export_quotation_pdf_lang(platform::Desktop& desktop, std::string_view id, std::string_view lang,
                                       bool is_signed);

/// The Korean page, and for a foreign customer the English one and one in their own language; opens the
/// first. After a failure the pages and translations made so far stay. Answers {ok, files, folder,
/// customerLanguage, languages}.
Result<Json> export_quotation_pdf_multilang(platform::Desktop& desktop, std::string_view id, bool is_signed);

}  // namespace commands
