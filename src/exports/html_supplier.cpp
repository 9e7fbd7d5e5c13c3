/*
 * Turns the company profile into the supplier block and the supplier's half of the signature box.
 * Profile texts are trimmed by value() and then become markup in field() or image(), which return
 * nothing for a blank or refused entry; the public methods build on that, so a missing entry takes
 * its label, separator or wrapper with it.
 */
#include "exports/html_supplier.h"

#include "base/escape.h"
#include "base/text.h"
#include "company/company_profile.h"
#include "exports/text_direction.h"

namespace exports {
namespace {

// Blank pieces go before joining, so no separator is left hanging: "T 1", "" and "a@b" joined by "
// · " give "T 1 · a@b".
std::string join_present(std::vector<std::string> pieces, std::string_view separator) {
  std::erase(pieces, "");
  return text::join(pieces, separator);
}

std::string wrap_present(std::string_view before, std::string_view content, std::string_view after = "") {
  return content.empty() ? "" : fmt::format("{}{}{}", before, content, after);
}

}  // namespace

SupplierMarkup::SupplierMarkup(Json profile, std::string_view issuer, std::string_view lang)
    : profile_(std::move(profile)),
      issuer_(issuer),
      foreign_(lang != KOREAN),
      labels_(labels::for_lang(lang)) {}

std::string SupplierMarkup::name() const {
  // The profile's name comes before the issuer. A Korean page stops there; a foreign one puts
  // nameEn first, if there is one, and this name in brackets after it.
  std::string own = field("name");
  if (own.empty()) own = isolated_text(text::trim(issuer_), labels_.rtl);
  const std::string english = field("nameEn");
  if (!foreign_ || english.empty()) return own;
  return fmt::format(R"({}<span class="vendor-name-alt">({})</span>)", english, own);
}

std::string SupplierMarkup::details() const {
  const std::string channels =
      join_present({field("phone", "T "), field("fax", "F "), field("email"), field("website")}, " · ");
  // Phone and e-mail are passed as the text after the name, so without a contactName neither of
  // them appears.
  const std::string contact =
      field("contactName", labels_.contact, field("contactPhone", " (", ")") + field("contactEmail", " / "));
  const std::string lines = join_present(
      {field("bizRegNo", labels_.biz_reg), field("ceo", labels_.ceo), field("address"), channels, contact},
      "<br>");
  return wrap_present(R"(<div style="font-size:11px;color:#64748b;margin-top:4px;line-height:1.55">)", lines,
                      "</div>");
}

std::string SupplierMarkup::stamp_and_logo() const {
  return image("stampDataUrl", "sig-stamp-overlay", "seal") +
         wrap_present(R"(<div class="sig-logo-wrap">)", image("logoDataUrl", "sig-logo", "logo"), "</div>");
}

std::string SupplierMarkup::signer_line() const {
  const std::string_view blank_line = labels_.signature_line;
  const std::string signer = field("contactName");
  const std::string signature =
      wrap_present(" ", image("signatureDataUrl", "sig-signature-inline", "signature"));
  if (signer.empty() && signature.empty()) return std::string(blank_line);
  // Keeps the part of the line before its first underscore: "Name: ____" becomes "Name:", followed
  // by the signer and the signature picture.
  return fmt::format("{} {}{}", text::trim_end(blank_line.substr(0, blank_line.find('_'))), signer,
                     signature);
}

std::string_view SupplierMarkup::value(std::string_view key) const {
  return text::trim(json::text_or(profile_, key));
}

// `before` and `after` are not escaped here, so they must be markup already: constants, labels or
// the result of another field().
std::string SupplierMarkup::field(std::string_view key, std::string_view before,
                                  std::string_view after) const {
  // Each text of the profile stands in an isolate of its own, as a record's does: "박담당 과장 <영업2팀>"
  // would otherwise read "<박담당 과장 >영업2팀" on a right-to-left page.
  const std::string_view text = value(key);
  return text.empty() ? "" : fmt::format("{}{}{}", before, isolated_text(text, labels_.rtl), after);
}

std::string SupplierMarkup::image(std::string_view key, std::string_view css_class,
                                  std::string_view alt) const {
  // An earlier version stored any text here; a remote address would tell its server of every reader.
  if (!company_profile::is_picture(value(key))) return "";
  return fmt::format(R"(<img class="{}" src="{}" alt="{}" />)", css_class, escape::html(value(key)), alt);
}

}  // namespace exports
