#include "exports/text_direction.h"

#include <fmt/core.h>

#include "base/escape.h"
#include "base/regex.h"

namespace exports {

std::string running_text(std::string_view raw, bool rtl) {
  if (!rtl) return escape::html(raw);

  static const Regex JOINED_FIGURES(
      R"((?<![0-9A-Za-z])(?:\+[0-9]++ )?[0-9][0-9A-Za-z.,]*+(*SKIP)(?: ?[-×*] ?[0-9A-Za-z][0-9A-Za-z.,]*+)++)");
  std::string markup;
  size_t done = 0;
  for (const Regex::Match& figures : JOINED_FIGURES.find_all(raw)) {
    // Behind this invisible mark, digits count as left-to-right text.
    markup += escape::html(raw.substr(done, figures.begin - done)) + "&lrm;";
    done = figures.begin;
  }
  return markup + escape::html(raw.substr(done));
}

std::string isolated_text(std::string_view raw, bool rtl) {
  return rtl && !raw.empty() ? fmt::format("<bdi>{}</bdi>", escape::html(raw)) : escape::html(raw);
}

}  // namespace exports
