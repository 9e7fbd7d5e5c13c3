/*
 * Picks the label set for a language out of the embedded JSON and hands it out as views, and fills
 * the VAT rate into its label. The JSON is parsed once and shared by later calls.
 */
#include "exports/labels.h"

#include "base/json.h"
#include "exports/texts.h"
#include "quotation/totals.h"

namespace exports::labels {

QuotationLabels for_lang(std::string_view code) {
  // Has to be static: the returned views point into this object and would dangle if it ended with
  // the call.
  static const Json SETS = json::parse(texts::labels_json).value();
  const Json* own = json::find(SETS, code == "zh" ? "zh-CN" : code);
  // The English set replaces a missing set as a whole; a single key that a set lacks is not looked
  // up in English.
  const Json& set = own ? *own : json::member(SETS, "en");
  const auto label = [&](std::string_view key) { return json::text_or(set, key); };
  return {
      .title = label("title"),
      .supplier = label("supplier"),
      .buyer = label("buyer"),
      .line_items = label("line_items"),
      .col_item = label("col_item"),
      .col_qty = label("col_qty"),
      .col_unit = label("col_unit"),
      .col_unit_price = label("col_unit_price"),
      .col_amount = label("col_amount"),
      .col_remarks = label("col_remarks"),
      .subtotal = label("subtotal"),
      .vat = label("vat"),
      .total = label("total"),
      .currency = label("currency"),
      .terms = label("terms"),
      .delivery = label("delivery"),
      .payment = label("payment"),
      .valid_until = label("valid_until"),
      .customer_reply = label("customer_reply"),
      .signature_title = label("signature_title"),
      .signature_line = label("signature_line"),
      .date_line = label("date_line"),
      .validity_note = label("validity_note"),
      .preview_banner = label("preview_banner"),
      .draft_notice = label("draft_notice"),
      .print_hint = label("print_hint"),
      .print_button = label("print_button"),
      .issued = label("issued"),
      .version_prefix = label("version_prefix"),
      .no_customer = label("no_customer"),
      .summary = label("summary"),
      .biz_reg = label("biz_reg"),
      .ceo = label("ceo"),
      .contact = label("contact"),
      .lang_code = label("lang_code"),
      .lang_name = label("lang_name"),
      .flag = label("flag"),
      .rtl = json::is_true(set, "rtl"),
  };
}

std::string vat_label(const QuotationLabels& label, double rate) {
  std::string text(label.vat);
  // The 6 is the length of "{rate}". The first placeholder is replaced, and a label without one is
  // returned unchanged.
  if (const size_t at = text.find("{rate}"); at != std::string::npos)
    text.replace(at, 6, quotation::rate_text(rate));
  return text;
}

}  // namespace exports::labels
