/*
 * Parses version text into a rank that the defaulted comparisons can order, member by member.
 */
#include "shell/version.h"

#include "base/regex.h"
#include "base/text.h"

namespace shell {

Result<Version> Version::parse(std::string_view text) {
  static const Regex FORM(
      R"(^v?(((?:(?:0|[1-9][0-9]*+)\.){2}(?:0|[1-9][0-9]*+))(?:-([0-9A-Za-z.-]++))?(?:\+[0-9A-Za-z.-]++)?)$)");
  const auto match = FORM.find(text);
  if (!match) return fail("버전 형식이 올바르지 않습니다: {}", text::first_chars(text, 40));

  Version version;
  version.text_ = match->groups[1];
  // For "v1.2.3-rc.10+b" the groups are "1.2.3-rc.10+b", "1.2.3" and "rc.10"; false sorts before
  // true, so a prerelease precedes its release.
  version.rank_ = {fields_of(match->groups[2]), match->groups[3].empty(), fields_of(match->groups[3])};
  return version;
}

std::vector<Version::Field> Version::fields_of(std::string_view dotted) {
  std::vector<Field> fields;
  for (const std::string_view field : text::split(dotted, ".")) {
    const bool is_word = field.find_first_not_of("0123456789") != field.npos;
    // The length decides first: "10" has 2 digits and so follows "9" with 1.
    fields.push_back({is_word, is_word ? 0 : field.size(), std::string(field)});
  }
  return fields;
}

}  // namespace shell
