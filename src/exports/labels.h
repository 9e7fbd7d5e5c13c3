// The fixed texts of the printable page, in each of its languages. They are kept in texts/labels.json.
#pragma once

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace exports {

/// The languages that the user may choose from, in the order in which they are offered.
inline constexpr std::array<std::string_view, 10> LANGUAGES = {"ko", "en", "ja", "zh-CN", "vi",
                                                               "hi", "ar", "tr", "fr",    "ms"};

inline bool is_document_language(std::string_view code) {
  return std::ranges::find(LANGUAGES, code) != LANGUAGES.end();
}

/// The language in which quotations are written and stored.
inline constexpr std::string_view KOREAN = "ko";

/// The texts live as long as the program. They are markup and enter the page as they are.
struct QuotationLabels {
  std::string_view title;
  std::string_view supplier;
  std::string_view buyer;
  std::string_view line_items;
  std::string_view col_item;
  std::string_view col_qty;
  std::string_view col_unit;
  std::string_view col_unit_price;
  std::string_view col_amount;
  std::string_view col_remarks;
  std::string_view subtotal;
  /// With "{rate}" where the rate goes: `vat_label` fills it in.
  std::string_view vat;
  std::string_view total;
  std::string_view currency;
  std::string_view terms;
  std::string_view delivery;
  std::string_view payment;
  std::string_view valid_until;
  std::string_view customer_reply;
  std::string_view signature_title;
  std::string_view signature_line;
  std::string_view date_line;
  std::string_view validity_note;
  std::string_view preview_banner;
  std::string_view draft_notice;
  std::string_view print_hint;
  std::string_view print_button;
  std::string_view issued;
  std::string_view version_prefix;
  std::string_view no_customer;
  std::string_view summary;
  std::string_view biz_reg;
  std::string_view ceo;
  std::string_view contact;
  std::string_view lang_code;
  std::string_view lang_name;
  std::string_view flag;
  /// Whether the language is written from right to left.
  bool rtl = false;
};

namespace labels {

/// The set of that exact code; "zh" stands for "zh-CN", and a code without a set gets the English one.
QuotationLabels for_lang(std::string_view code);

/// The VAT label at the quotation's rate: "부가세 (10%)", "VAT (17.5%)".
std::string vat_label(const QuotationLabels& label, double rate);

}  // namespace labels
}  // namespace exports
