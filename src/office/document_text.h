// The plain text of word-processor documents and workbooks, for the LLM and for search.
//
// The files come from anywhere: whatever their bytes, the readers return UTF-8 or an error, within bounded
// memory.
#pragma once

#include <string>
#include <string_view>

#include "base/files.h"
#include "base/result.h"

namespace office {

/// The body, then the headers and footers, one line per paragraph.
Result<std::string> docx_text(std::string_view bytes);

/// For each sheet a heading and one line per row, its cells joined by " | ". Sheets after the one that brings
/// the text to 20,000 bytes are left out.
Result<std::string> xlsx_text(std::string_view bytes);

/// The same for the binary formats of Excel 5.0 to 2003.
Result<std::string> xls_text(std::string_view bytes);

using TextReader = Result<std::string> (*)(std::string_view bytes);

/// The reader for the file's extension, whatever its case; null when there is none.
TextReader text_reader_for(const fs::path& file);

}  // namespace office

namespace company_templates {

Result<std::string> extract_docx_text(const fs::path& path);

/// Takes .xlsx and .xls files.
Result<std::string> extract_xlsx_text(const fs::path& path);

}  // namespace company_templates
