/*
 * Turns the bytes of a workbook into text and picks a reader by file extension. Both workbook
 * readers open their format and hand the result to one shared step, which gives failures of
 * opening and of extraction the same prefix. The extract functions start from a path and go
 * through the same readers.
 */
#include "office/document_text.h"

#include "base/text.h"
#include "office/workbook.h"

namespace office {
namespace {

std::unexpected<std::string> fail_to_open_workbook(std::string_view cause) {
  return fail("워크북 열기 실패: {}", text::lossy(cause));
}

Result<std::string> text_of(const Result<std::unique_ptr<Workbook>>& workbook) {
  if (!workbook) return fail_to_open_workbook(workbook.error());
  Result<std::string> text = workbook_text(**workbook);
  if (!text) return fail_to_open_workbook(text.error());
  return text;
}

}  // namespace

Result<std::string> xlsx_text(std::string_view bytes) {
  return text_of(open_xlsx(bytes));
}

Result<std::string> xls_text(std::string_view bytes) {
  return text_of(open_xls(bytes));
}

TextReader text_reader_for(const fs::path& file) {
  const std::string extension = text::to_lower(files::display(file.extension()));
  if (extension == ".docx") return docx_text;
  if (extension == ".xlsx") return xlsx_text;
  if (extension == ".xls") return xls_text;
  return nullptr;
}

}  // namespace office

namespace company_templates {

Result<std::string> extract_docx_text(const fs::path& path) {
  return office::docx_text(TRY(files::read(path)));
}

Result<std::string> extract_xlsx_text(const fs::path& path) {
  const Result<std::string> bytes = files::read(path);
  if (!bytes) return office::fail_to_open_workbook(bytes.error());
  // Compares function pointers, so the extension table decides here too; a path with any other
  // extension, or none, goes to the .xlsx reader.
  const bool binary = office::text_reader_for(path) == office::xls_text;
  return binary ? office::xls_text(*bytes) : office::xlsx_text(*bytes);
}

}  // namespace company_templates
