// The quotation that the export tests share. Its lines come to 2,500,000 won: one is ordinary, one has a
// fractional quantity, one no quantity and one no price, and all but the first have an internal note.
#pragma once

#include <string>
#include <string_view>

#include "office/package_reader.h"
#include "support/paths.h"
#include "support/testing.h"

namespace test {

inline Json sample_quotation() {
  return read_json(source_path("tests/exports/fixtures/quotation.json"));
}

inline Json sample_customer() {
  return {{"id", "c1"}, {"name", "한빛정밀"}};
}

/// One part of a DOCX or XLSX package.
inline std::string part_of(std::string_view package, std::string_view name) {
  return office::PackageReader::open(package).value().read(name).value();
}

}  // namespace test
