// The argument records of the draft, the save and the revision. Each is read from an object, whose other keys
// are ignored, or from an array of its fields in their order.
#pragma once

#include <optional>
#include <string>

#include "base/json.h"

namespace quotation {

struct DraftOpts {
  std::string requestText;
  std::optional<std::string> customerId;
  std::optional<std::string> provider;
  std::optional<std::string> model;
};

struct SaveOpts {
  /// Any value; what it lacks gets a default.
  Json draft;
  std::optional<std::string> customerName;
  std::optional<std::string> requestText;
  std::optional<std::string> customerId;
};

struct ReviseOpts {
  std::string baseQuotationId;
  std::string revisionText;
  std::optional<std::string> provider;
  std::optional<std::string> model;
};

Result<DraftOpts> parse_draft_opts(const Json& value);

}  // namespace quotation

namespace commands {

Result<quotation::SaveOpts> parse_save_opts(const Json& value);
Result<quotation::ReviseOpts> parse_revise_opts(const Json& value);

}  // namespace commands
