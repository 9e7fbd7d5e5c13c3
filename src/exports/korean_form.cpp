/*
 * Collects the labelled values of the Korean form from a quotation, as plain text that is not yet
 * escaped for any format.
 */
#include "exports/korean_form.h"

#include "base/json.h"
#include "exports/content.h"

namespace exports::form {

std::array<Field, 3> header_fields(const Json& quotation, const Json* customer, std::string_view issuer) {
  // The three fields are present even when blank, and a missing date is not replaced by today's.
  return {{
      {"고객사", std::string(customer_name(customer).value_or(""))},
      {"작성일", issue_date(quotation).value_or("")},
      {"작성자", std::string(issuer)},
  }};
}

std::string summary_line(const Json& quotation) {
  const std::string_view summary = json::text_or(quotation, "requestSummary");
  return summary.empty() ? "" : fmt::format("요청 요약: {}", summary);
}

std::vector<Field> conditions(const Json& quotation) {
  const Json& terms = json::member(quotation, "terms");
  std::vector<Field> fields = {
      {"납기", std::string(json::text_or(terms, "deliveryDate"))},
      {"결제조건", std::string(json::text_or(terms, "paymentTerms"))},
      {"견적 유효", std::string(json::text_or(terms, "validUntil"))},
  };
  // Blank terms go here, so the result may be empty.
  std::erase_if(fields, [](const Field& field) { return field.value.empty(); });
  return fields;
}

}  // namespace exports::form
