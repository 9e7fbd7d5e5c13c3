// The font configuration of the web process.
//
// The page names its fonts by family. The web engine checks each font that it opens, once for every size and
// weight, against every family that fontconfig's rules append to the one asked for: about a hundred on a
// Debian desktop, which made a third of the page's start. The web process therefore reads the system's
// configuration followed by rules that leave the page's own families to themselves. Which font each family
// gives is unchanged; other programs, and families that the page does not name, are not touched.
#pragma once

#include <array>
#include <string>

#include "base/files.h"

namespace shell {

/// The installed families that the page's style sheet names.
inline constexpr std::array PAGE_FONT_FAMILIES{"Noto Sans CJK KR", "Noto Color Emoji", "DejaVu Sans",
                                               "DejaVu Sans Mono", "Noto Sans Mono CJK KR"};

/// The configuration: `system_file`, the file that fontconfig would read otherwise, and then the rules.
std::string page_font_configuration(std::string_view system_file);

/// Writes the configuration into `folder` and names it in the environment of the processes started from now
/// on. Call it before any thread starts, since the environment is not safe to change beside readers.
void configure_page_fonts(const fs::path& folder);

}  // namespace shell
