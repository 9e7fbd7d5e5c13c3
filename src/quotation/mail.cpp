#include "quotation/mail.h"

#include <algorithm>

#include "base/escape.h"
#include "base/json.h"
#include "base/numbers.h"
#include "base/text.h"
#include "company/company_profile.h"
#include "quotation/note_masking.h"
#include "quotation/record.h"
#include "quotation/totals.h"

namespace quotation {
namespace {

// Every record text stands in an isolate of its own (`text::isolated`), as on the card and the page: an
// override in a title would otherwise turn the " · v1" after it around, and a Hebrew name would pull the
// quantity in front of it.

std::string salutation(const Json& customer) {
  std::vector<std::string> names = {record_text(json::text_or(customer, "name")),
                                    record_text(json::text_or(customer, "contactName"))};
  const bool has_contact = !names[1].empty();
  std::erase(names, "");
  names.emplace_back(has_contact ? "님께" : "담당자님께");
  return text::join(names, " ");
}

std::string line_list(const Json& quotation) {
  std::string list = "[견적 내역]";
  size_t number = 0;
  for (const Json& line : json::list(quotation, "items")) {
    // The same whole won as the documents print, so that the lines add up to the supply below.
    const std::optional<double> amount = priced_amount(line);
    const auto unit_price = json::number(line, "unitPrice");
    const std::string priced = unit_price ? fmt::format(" × 단가 {}원", unit_price_text(*unit_price)) : "";
    list += fmt::format("\n{}. {}{}: {}", ++number, describe_line(line), priced,
                        amount ? numbers::grouped(*amount) + "원" : "별도 안내");
    const std::string note = exports::mask_internal_note(json::text_or(line, "note"));
    if (!text::is_blank(note)) list += "\n   비고: " + record_text(note);
  }
  return list;
}

std::string cover_text(const Json& quotation, const Json& customer) {
  const std::string reply = record_text(reply_of(quotation));
  const QuotationTotals totals = compute_totals(quotation);
  return fmt::format("{}\n\n{}\n\n{}\n\n공급가액: {}원\n부가세 ({}): {}원\n합계: {}원", salutation(customer),
                     reply.empty() ? "요청하신 견적서를 보내드립니다." : reply, line_list(quotation),
                     numbers::grouped_integer(totals.supply), rate_text(vat_rate_of(quotation)),
                     numbers::grouped_integer(totals.vat), numbers::grouped_integer(totals.total));
}

/// The sender as far as the company profile knows them, after an empty line; else nothing.
std::string sign_off(const Json& profile) {
  const auto value = [&](std::string_view key) { return text::trim(json::text_or(profile, key)); };
  const auto own_or_company = [&](std::string_view own, std::string_view company) {
    return value(value(own).empty() ? company : own);
  };
  std::vector<std::string> lines;
  for (const std::string_view line :
       {value("name"), value("contactName"), own_or_company("contactPhone", "phone"),
        own_or_company("contactEmail", "email")}) {
    if (!line.empty()) lines.push_back(text::isolated(line));
  }
  return lines.empty() ? "" : "\n\n" + text::join(lines, "\n");
}

/// Customers keep their addresses among their channels. `contactEmail`, which a record may carry though no
/// screen sets it, comes first.
std::string recipient_of(const Json& customer) {
  if (const std::string_view contact = text::trim(json::text_or(customer, "contactEmail")); !contact.empty())
    return std::string(contact);
  for (const Json& channel : json::list(customer, "channels")) {
    if (json::text_or(channel, "kind") != "email") continue;
    if (const std::string_view value = text::trim(json::text_or(channel, "value")); !value.empty())
      return std::string(value);
  }
  return "";
}

/// A mail program decodes the link before it writes the headers, where a line break would start a new one.
std::string header_value(std::string value) {
  std::ranges::replace_if(value, [](char c) { return c == '\r' || c == '\n'; }, ' ');
  return escape::url_component(value);
}

}  // namespace

Result<Mail> compose_mail(const Json& quotation) {
  const store::Record found = TRY(customer_of(quotation));
  const Json customer = store::value_of(found);
  return Mail{
      .to = recipient_of(customer),
      .subject = fmt::format("[견적서 송부] {} · v{}", text::isolated(json::text_or(quotation, "title")),
                             version_of(quotation)),
      .body = cover_text(quotation, customer) + sign_off(company_profile::load())};
}

std::string mail_link(const Mail& mail) {
  // RFC 6068 wants the address's "@" as it is, and CR LF between the lines of the body.
  const std::string body = text::replace_all(text::replace_all(mail.body, "\r\n", "\n"), "\n", "\r\n");
  return fmt::format("mailto:{}?subject={}&body={}", text::replace_all(header_value(mail.to), "%40", "@"),
                     header_value(mail.subject), escape::url_component(body));
}

}  // namespace quotation
