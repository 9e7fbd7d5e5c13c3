// The quotation as one self-contained page, which the user prints or saves as PDF from a browser. Its markup
// and style sheet are in texts/.
#pragma once

#include <string>
#include <string_view>

#include "base/json_fwd.h"
#include "base/result.h"

namespace exports {

/// A signed page carries the company profile's logo, stamp and signature; a preview has a notice in their
/// place. `issuer` names the supplier when the profile does not. Fails only when a language other than "ko"
/// comes without a translation; what a translation lacks is taken from the quotation.
Result<std::string> render_quotation_html(const Json& quotation, const Json* customer,
                                          std::string_view issuer, bool is_signed, std::string_view lang,
                                          const Json* translation);

}  // namespace exports
