#include "shell/page_fonts.h"

#include <cstdlib>
#include <memory>
#include <set>

#include <fontconfig/fontconfig.h>

#include "base/regex.h"
#include "support/paths.h"
#include "support/sandbox.h"
#include "support/testing.h"

namespace test {
namespace {

using ConfigPtr = std::unique_ptr<FcConfig, decltype(&FcConfigDestroy)>;
using PatternPtr = std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)>;

ConfigPtr load(const fs::path& file) {
  ConfigPtr config(FcConfigCreate(), FcConfigDestroy);
  EXPECT_TRUE(FcConfigParseAndLoad(config.get(), reinterpret_cast<const FcChar8*>(file.c_str()), FcTrue));
  EXPECT_TRUE(FcConfigBuildFonts(config.get()));
  return config;
}

ConfigPtr system_fonts() {
  return ConfigPtr(FcInitLoadConfigAndFonts(), FcConfigDestroy);
}

/// The pattern for `family` as `program` asks for it, after the configuration's rules.
PatternPtr asked(FcConfig* config, const char* family, const char* program) {
  PatternPtr pattern(FcPatternCreate(), FcPatternDestroy);
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcPatternAddString(pattern.get(), FC_PRGNAME, reinterpret_cast<const FcChar8*>(program));
  FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  return pattern;
}

int family_count(const FcPattern* pattern) {
  int count = 0;
  FcValue ignored;
  while (FcPatternGet(pattern, FC_FAMILY, count, &ignored) == FcResultMatch) ++count;
  return count;
}

std::string matched_file(FcConfig* config, const FcPattern* pattern) {
  FcResult result = FcResultNoMatch;
  const PatternPtr font(FcFontMatch(config, const_cast<FcPattern*>(pattern), &result), FcPatternDestroy);
  FcChar8* file = nullptr;
  return font && FcPatternGetString(font.get(), FC_FILE, 0, &file) == FcResultMatch
             ? reinterpret_cast<const char*>(file)
             : "";
}

bool installed(FcConfig* config, const std::string& family) {
  const PatternPtr pattern(FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str())), FcPatternDestroy);
  const std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> objects(
      FcObjectSetBuild(FC_FAMILY, nullptr), FcObjectSetDestroy);
  const std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> fonts(
      FcFontList(config, pattern.get(), objects.get()), FcFontSetDestroy);
  return fonts && fonts->nfont > 0;
}

class PageFonts : public testing::Test {
 protected:
  void SetUp() override { ::unsetenv("FONTCONFIG_FILE"); }
  void TearDown() override { ::unsetenv("FONTCONFIG_FILE"); }

  fs::path folder_ = home() / "webview";
  fs::path file_ = folder_ / "fonts.conf";
};

TEST_F(PageFonts, TheWebProcessGetsThePageFamiliesAloneAndTheSameFonts) {
  shell::configure_page_fonts(folder_);
  ASSERT_STREQ(std::getenv("FONTCONFIG_FILE"), file_.c_str());
  const ConfigPtr ours = load(file_);
  const ConfigPtr system = system_fonts();

  for (const char* family : shell::PAGE_FONT_FAMILIES) {
    if (!installed(system.get(), family)) continue;
    const PatternPtr web = asked(ours.get(), family, "WebKitWebProcess");
    EXPECT_EQ(family_count(web.get()), 1) << family;
    EXPECT_EQ(matched_file(ours.get(), web.get()),
              matched_file(system.get(), asked(system.get(), family, "WebKitWebProcess").get()))
        << family;

    // Every other program, here the toolkit's dialogs, keeps the system's fallbacks.
    const PatternPtr other = asked(ours.get(), family, "tallydesk");
    EXPECT_EQ(family_count(other.get()), family_count(asked(system.get(), family, "tallydesk").get()))
        << family;
    EXPECT_GT(family_count(other.get()), 1) << family;
  }
  const PatternPtr generic = asked(ours.get(), "sans-serif", "WebKitWebProcess");
  EXPECT_EQ(family_count(generic.get()),
            family_count(asked(system.get(), "sans-serif", "WebKitWebProcess").get()));
}

TEST_F(PageFonts, IncludeTheFileThatFontconfigWouldReadOtherwise) {
  struct Case {
    std::string named;  // FONTCONFIG_FILE before the start; empty for none
    std::string included;
  };
  const std::string own = (home() / "own-fonts.conf").string();
  for (const auto& [named, included] : {Case{"", "fonts.conf"}, Case{own, own},
                                        // A restart inherits the variable from the process that it replaces.
                                        Case{(home() / "webview/fonts.conf").string(), "fonts.conf"}}) {
    if (named.empty()) {
      ::unsetenv("FONTCONFIG_FILE");
    } else {
      ::setenv("FONTCONFIG_FILE", named.c_str(), 1);
    }
    shell::configure_page_fonts(folder_);
    EXPECT_THAT(read_file(file_),
                testing::HasSubstr("<include ignore_missing=\"yes\">" + included + "</include>"))
        << named;
    EXPECT_STREQ(std::getenv("FONTCONFIG_FILE"), file_.c_str());
  }
  EXPECT_THAT(shell::page_font_configuration("/a&b/<fonts>.conf"),
              testing::HasSubstr(">/a&amp;b/&lt;fonts&gt;.conf<"));
}

TEST_F(PageFonts, NameEveryInstalledFamilyOfThePageStyleSheet) {
  const std::string sheet = read_file(source_path("renderer/styles/theme.css"));
  static const Regex STACK(R"(--font(?:-mono)?:\s*([^;]+);)");
  static const Regex QUOTED(R"('([^']+)')");
  const ConfigPtr system = system_fonts();
  std::set<std::string> named;
  for (const auto& stack : STACK.find_all(sheet)) {
    for (const auto& family : QUOTED.find_all(stack.groups[1])) {
      const std::string name(family.groups[1]);
      named.insert(name);
      if (installed(system.get(), name)) {
        EXPECT_THAT(shell::PAGE_FONT_FAMILIES, testing::Contains(name));
      }
    }
  }
  for (const char* family : shell::PAGE_FONT_FAMILIES) EXPECT_TRUE(named.contains(family)) << family;
}

}  // namespace
}  // namespace test
