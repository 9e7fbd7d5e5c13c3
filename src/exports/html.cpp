/*
 * Renders one quotation as a complete HTML page. render_quotation_html first settles what several
 * sections share, such as labels, supplier markup, buyer and date, and puts it in a Page; the
 * Page's section methods each turn a part of the quotation into markup, and whole() sets them in
 * order into the page template. Record text is escaped where it enters a section or the Page, so
 * finished sections must not be escaped again. Page keeps references to the quotation and
 * translation, which have to outlive it.
 */
#include "exports/html.h"

#include "base/escape.h"
#include "base/json.h"
#include "base/text.h"
#include "base/timestamp.h"
#include "company/company_profile.h"
#include "exports/content.h"
#include "exports/html_supplier.h"
#include "exports/labels.h"
#include "exports/number_text.h"
#include "exports/text_direction.h"
#include "exports/texts.h"
#include "quotation/record.h"
#include "quotation/totals.h"

namespace exports {
namespace {

using fmt::arg;

constexpr auto html_escape = escape::html;

// A missing amount prints as a dash, which tells it from a stored zero; that one goes through
// format_thousands.
std::string amount_or_dash(std::optional<double> amount) {
  return amount ? format_thousands(*amount) : "-";
}

// Unit prices have a formatter of their own because format_thousands would round them to whole
// won.
std::string unit_price_or_dash(std::optional<double> unit_price) {
  return unit_price ? quotation::unit_price_text(*unit_price) : "-";
}

// Name and spec leave running_text as markup, each in its own isolate, so they can be joined as
// they are; an empty spec adds no empty span. The unit is escaped but gets no isolate.
std::string item_row(size_t number, const Line& line, bool rtl) {
  std::string item = running_text(line.name, rtl);
  if (!line.spec.empty())
    item += fmt::format(R"( <span class="spec">{}</span>)", running_text(line.spec, rtl));
  return fmt::format(texts::item_row_html, arg("number", number), arg("item", item),
                     arg("qty", format_quantity(line.qty)), arg("unit", html_escape(line.unit)),
                     arg("unit_price", unit_price_or_dash(line.unit_price)),
                     arg("amount", amount_or_dash(line.amount)), arg("note", running_text(line.note, rtl)));
}

/// One page in the making; each section is markup.
struct Page {
  const Json& quotation;
  /// Null on an untranslated page.
  const Json& translation;
  std::string_view lang;
  QuotationLabels label;
  SupplierMarkup supplier;
  // Already escaped.
  std::string title;
  /// The title as plain text, for the window's title bar, which takes no markup.
  std::string window_title;
  // Buyer and date are made once because header() and signatures() both print them and must agree.
  std::string buyer;
  std::string date;

  std::string header() const {
    return fmt::format(texts::header_html, arg("heading", label.title), arg("title", title),
                       arg("version_prefix", label.version_prefix),
                       arg("version", quotation::version_of(quotation)), arg("issued", label.issued),
                       arg("date", date), arg("supplier_label", label.supplier),
                       arg("supplier", supplier.name()), arg("details", supplier.details()),
                       arg("buyer_label", label.buyer), arg("buyer", buyer));
  }

  /// The summary is the owner's note of the request, which translations leave out: another language's page
  /// shows it only when its translation brings one, rather than open with a Korean sentence.
  std::string summary() const {
    const std::string_view text =
        lang == KOREAN ? json::text_or(quotation, "requestSummary", json::text_or(quotation, "summary"))
                       : json::text_or(translation, "summary");
    if (text.empty()) return "";
    return fmt::format(texts::summary_html, arg("label", label.summary),
                       arg("summary", isolated_text(text, label.rtl)));
  }

  std::string items() const {
    std::string rows;
    // Rows are numbered from 1 by their place in the list from read_lines; with no lines the table
    // keeps its headings and has no rows.
    for (size_t number = 1; const Line& line : read_lines(quotation, translation))
      rows += item_row(number++, line, label.rtl);
    return fmt::format(texts::items_html, arg("heading", label.line_items), arg("item", label.col_item),
                       arg("qty", label.col_qty), arg("unit", label.col_unit),
                       arg("unit_price", label.col_unit_price), arg("amount", label.col_amount),
                       arg("remarks", label.col_remarks), arg("rows", rows));
  }

  std::string totals() const {
    // The sums come from the quotation alone, so a translation cannot change them; the language
    // decides just how a figure is written, as in "1,234원" or "KRW 1,234".
    const quotation::QuotationTotals sums = quotation::compute_totals(quotation);
    const auto money = [&](std::int64_t amount) { return format_money(lang, label.currency, amount); };
    const std::string vat_label = labels::vat_label(label, quotation::vat_rate_of(quotation));
    return fmt::format(texts::totals_html, arg("supply_label", label.subtotal),
                       arg("supply", money(sums.supply)), arg("vat_label", vat_label),
                       arg("vat", money(sums.vat)), arg("total_label", label.total),
                       arg("total", money(sums.total)));
  }

  std::string terms() const {
    // Looks the same key up in the terms of both records and lets translated_text choose. A term
    // without text still hands its label to the template, unlike form::conditions, which drops it.
    const auto term = [&](std::string_view key) {
      return running_text(
          translated_text(json::member(quotation, "terms"), json::member(translation, "terms"), key),
          label.rtl);
    };
    return fmt::format(texts::terms_html, arg("heading", label.terms), arg("delivery_label", label.delivery),
                       arg("delivery", term("deliveryDate")), arg("payment_label", label.payment),
                       arg("payment", term("paymentTerms")), arg("validity_label", label.valid_until),
                       arg("validity", term("validUntil")));
  }

  std::string reply() const {
    const std::string_view source = quotation::reply_of(quotation);
    // The translation's reply wins and the quotation's own stands in for it, so a page in another
    // language may show the untranslated reply. With neither, the section is left out.
    const std::string_view text = json::text_or(translation, "reply", source);
    if (text.empty()) return "";
    return fmt::format(texts::reply_html, arg("heading", label.customer_reply),
                       arg("reply", running_text(text, label.rtl)));
  }

  std::string preview_notice() const {
    return fmt::format(texts::preview_notice_html, arg("banner", label.preview_banner),
                       arg("notice", label.draft_notice));
  }

  std::string signatures() const {
    return fmt::format(texts::signatures_html, arg("heading", label.signature_title),
                       arg("stamp_and_logo", supplier.stamp_and_logo()),
                       arg("supplier_label", label.supplier), arg("supplier", supplier.name()),
                       arg("signer_line", supplier.signer_line()), arg("issued", label.issued),
                       arg("date", date), arg("buyer_label", label.buyer), arg("buyer", buyer),
                       arg("signature_line", label.signature_line), arg("date_line", label.date_line),
                       arg("note", label.validity_note));
  }

  std::string whole(bool is_signed) const {
    // On paper what closes the quotation stays together, so that the signature never goes to a page of its
    // own: it takes the totals with it.
    const std::string closing = totals() + terms() + reply() + (is_signed ? signatures() : preview_notice());
    const std::string sheet =
        header() + summary() + items() + fmt::format(R"(<div class="closing">{}</div>)", closing);
    // The style sheet goes in as an argument and not as part of the template, where fmt would read
    // its braces as placeholders.
    return fmt::format(texts::page_html, arg("lang", label.lang_code),
                       arg("dir", label.rtl ? R"( dir="rtl")" : ""), arg("title", window_title),
                       arg("style", texts::page_css), arg("print_hint", label.print_hint),
                       arg("print_button", label.print_button), arg("sheet", sheet));
  }
};

}  // namespace

Result<std::string> render_quotation_html(const Json& quotation, const Json* customer,
                                          std::string_view issuer, bool is_signed, std::string_view lang,
                                          const Json* translation) {
  if (lang != KOREAN && !translation) return fail("lang={} 이지만 translated 가 없습니다.", lang);

  // A null record stands in for a missing translation, so the sections can look things up without
  // testing a pointer. It has to live in this scope, since the page keeps a reference to it.
  const Json untranslated;
  const Json& translated = translation ? *translation : untranslated;
  const QuotationLabels label = labels::for_lang(lang);
  const auto buyer = customer_name(customer);
  // Without an issue date the page shows today's local date, so rendering it again on another day
  // gives another date. form::header_fields leaves the date blank instead.
  const auto date = issue_date(quotation);
  // The initialisers follow the order of Page's members, as C++ requires. no_customer is a label
  // and so already markup, which is why it skips isolated_text.
  const Page page = {
      .quotation = quotation,
      .translation = translated,
      .lang = lang,
      .label = label,
      .supplier = SupplierMarkup(company_profile::load(), issuer, lang),
      .title = running_text(translated_text(quotation, translated, "title"), label.rtl),
      .window_title =
          html_escape(text::without_hidden_controls(translated_text(quotation, translated, "title"))),
      .buyer = buyer ? isolated_text(*buyer, label.rtl) : std::string(label.no_customer),
      .date = date_text(date ? *date : timestamp::format_local("%Y-%m-%d"), label.rtl),
  };
  return page.whole(is_signed);
}

}  // namespace exports
