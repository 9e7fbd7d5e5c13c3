// A line's note is printed for the customer, but owners also jot costs and margins there. Whatever sends a
// note out of the company (a document, a mail, a translation) passes it through here first.
#pragma once

#include <string>
#include <string_view>

namespace exports {

/// The note with "[내부]" in place of each cost or margin figure, or nothing at all when it looks like a
/// calculation from which such a figure could be worked out.
std::string mask_internal_note(std::string_view note);

}  // namespace exports
