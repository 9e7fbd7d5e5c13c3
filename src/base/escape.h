// Making outside text safe to stand inside markup or an address.
#pragma once

#include <string>
#include <string_view>

namespace escape {

/// For HTML content and quoted attribute values: & < > " and the apostrophe (as "&#39;").
std::string html(std::string_view text);

/// The text without the characters that XML 1.0 cannot hold in any form.
std::string drop_non_xml(std::string_view text);

/// One path segment or query value: every byte but the letters, the digits and "-._~" becomes %XX.
std::string url_component(std::string_view text);

}  // namespace escape
