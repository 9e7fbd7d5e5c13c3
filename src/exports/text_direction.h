// Outside text as markup for a page of either direction.
//
// Left alone on a right-to-left page, a browser shows 2026-12-26 as 26-12-2026, a box of 500×400 as 400×500
// and "(주)한빛 Co." as ".한빛 Co(주)"; so does any page for an Arabic text of its own, whose <bdi> takes its
// direction. On a page of either direction each text stands in a <bdi> of its own, so that a direction
// override it leaves open cannot turn the page's own words around it. `text::isolated` is the same for a
// plain-text surface.
#pragma once

#include <string>
#include <string_view>

namespace exports {

/// For text in the page's language: the dates, sizes and telephone numbers in it keep their order, and
/// never break across lines.
std::string running_text(std::string_view raw, bool rtl);

/// For text that is never translated: it keeps its own direction as a whole, and the figures in a
/// right-to-left one keep their order.
std::string isolated_text(std::string_view raw, bool rtl);

/// A date, which keeps its own order and never breaks across lines.
std::string date_text(std::string_view raw, bool rtl);

}  // namespace exports
