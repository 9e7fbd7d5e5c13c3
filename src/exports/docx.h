// The quotation as an editable Korean document. It shows neither the company profile nor the VAT.
#pragma once

#include <string>
#include <string_view>

#include "base/json_fwd.h"
#include "base/result.h"

namespace exports {

/// The bytes of the .docx package.
Result<std::string> build_quotation_docx(const Json& quotation, const Json* customer,
                                         std::string_view issuer);

}  // namespace exports
