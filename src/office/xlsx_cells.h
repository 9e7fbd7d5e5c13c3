// The two parts of an XLSX package that hold values.
#pragma once

#include <string_view>

#include "base/result.h"
#include "office/string_table.h"
#include "office/workbook.h"

namespace office {

Result<StringTable> read_shared_strings(std::string_view xml);

/// A formula gives the result that was saved with it.
Result<> read_worksheet(std::string_view xml, const StringTable& shared_strings, Sheet& sheet);

}  // namespace office
