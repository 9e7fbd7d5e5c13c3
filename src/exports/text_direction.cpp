#include "exports/text_direction.h"

#include <fmt/core.h>

#include "base/escape.h"
#include "base/regex.h"
#include "base/text.h"

namespace exports {
namespace {

/// A line would break a date at its hyphens, and a right-to-left page would then show the pieces in the
/// wrong order: "-2027-02" at the end of one line and "05)" on the next. Takes escaped markup, in which
/// a date reads as it was written.
std::string with_unbroken_dates(const std::string& markup) {
  static const Regex DATE(R"((?<![0-9A-Za-z.\-/])[0-9]{4}([\-./])[0-9]{1,2}\1[0-9]{1,2}(?![0-9]))");
  std::string kept;
  size_t done = 0;
  for (const Regex::Match& date : DATE.find_all(markup)) {
    kept += markup.substr(done, date.begin - done);
    kept += fmt::format(R"(<span class="unbroken">{}</span>)", date.groups[0]);
    done = date.end;
  }
  return kept + markup.substr(done);
}

/// Text from a record or a model stands in an isolate of its own: a direction override that it leaves open
/// ends with it, and never turns the page's own words around it ("견적\u202E" before " · v1").
std::string bdi(const std::string& markup) {
  return markup.empty() ? markup : fmt::format("<bdi>{}</bdi>", markup);
}

/// Escaped, with the marks of `text::with_figures_in_order` written out, for whoever reads the page's source.
std::string figures_in_order(std::string_view raw, bool rtl) {
  return text::replace_all(escape::html(text::with_figures_in_order(raw, rtl)), "\u200E", "&lrm;");
}

}  // namespace

std::string running_text(std::string_view raw, bool rtl) {
  return bdi(with_unbroken_dates(figures_in_order(raw, rtl)));
}

std::string isolated_text(std::string_view raw, bool /*rtl*/) {
  return bdi(with_unbroken_dates(figures_in_order(raw, false)));
}

std::string date_text(std::string_view raw, bool rtl) {
  return fmt::format(R"(<{0} class="unbroken">{1}</{0}>)", rtl ? "bdi" : "span", escape::html(raw));
}

}  // namespace exports
