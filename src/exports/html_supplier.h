// The issuing company as the page shows it, from the company profile. Everything returned is markup.
#pragma once

#include <string>
#include <string_view>

#include "base/json.h"
#include "exports/labels.h"

namespace exports {

class SupplierMarkup {
 public:
  /// `issuer` stands in for a profile without a name.
  SupplierMarkup(Json profile, std::string_view issuer, std::string_view lang);

  /// A foreign page puts the English name first.
  std::string name() const;

  /// Registration, representative, address and contacts, as far as they are known.
  std::string details() const;

  /// The stamp and the logo, for the head of the signature box.
  std::string stamp_and_logo() const;

  /// The contact person with their signature, or a line to sign on.
  std::string signer_line() const;

 private:
  /// The profile's text, trimmed but not yet markup.
  std::string_view value(std::string_view key) const;
  /// The same escaped, between `before` and `after`; nothing at all when it is blank.
  std::string field(std::string_view key, std::string_view before = "", std::string_view after = "") const;
  std::string image(std::string_view key, std::string_view css_class, std::string_view alt) const;

  Json profile_;
  std::string issuer_;
  bool foreign_;
  QuotationLabels labels_;
};

}  // namespace exports
