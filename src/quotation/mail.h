// The cover mail with which a quotation goes to its customer. The user attaches the document.
#pragma once

#include <string>

#include "base/json_fwd.h"
#include "base/result.h"

namespace quotation {

struct Mail {
  /// Empty when the customer has no address.
  std::string to;
  std::string subject;
  /// The reply, the lines, the totals and the sender; never a cost or an unmasked note.
  std::string body;
};

Result<Mail> compose_mail(const Json& quotation);

/// The mailto: link. No text of the mail can add a field to it.
std::string mail_link(const Mail& mail);

}  // namespace quotation
