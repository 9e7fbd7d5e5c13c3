// The quotation as a Korean workbook of one sheet, laid out like the printed form.
#pragma once

#include <string>
#include <string_view>

#include "base/json_fwd.h"
#include "base/result.h"

namespace exports {

/// The bytes of the .xlsx package.
Result<std::string> build_quotation_xlsx(const Json& quotation, const Json* customer,
                                         std::string_view issuer);

}  // namespace exports
