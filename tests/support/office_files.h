// Office files for tests: real ones written by LibreOffice, and the smallest packages that the readers take.
#pragma once

#include <string>
#include <vector>

#include "office/zip_writer.h"
#include "support/paths.h"
#include "support/sandbox.h"

namespace test {

inline std::string office_fixture(const std::string& name) {
  return read_file(source_path("tests/office/fixtures") / name);
}

inline std::string zip_of(const std::vector<office::ZipEntry>& entries) {
  return office::write_zip(entries).value();
}

inline std::string paragraph(const std::string& text) {
  return "<w:p><w:r><w:t>" + text + "</w:t></w:r></w:p>";
}

inline std::string docx_saying(const std::string& text) {
  return zip_of({{"word/document.xml", paragraph(text)}});
}

}  // namespace test
