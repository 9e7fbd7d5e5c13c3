/*
 * Checks how records become export paths: which characters leave a name, what replaces a missing
 * part, and how long a name may get. The path cases go through path_in_root, which builds the path
 * of an html page and cuts the export root off, so the expectations show just folder and file. The
 * last test changes the environment of the process.
 */
#include "exports/file_names.h"

#include <cstdlib>

#include "base/text.h"
#include "support/testing.h"

namespace test {
namespace {

using namespace std::string_literals;

std::string repeat(std::string_view piece, size_t count) {
  return text::join(std::vector(count, piece), "");
}

std::string path_in_root(const Json& quotation, const Json& customer, std::string_view suffix = "") {
  const std::string path = exports::output_path(quotation, &customer, "html", "앱", suffix);
  return text::replace_all(path, (home() / "Documents/앱/").native(), "");
}

TEST(FileNames, CleansEveryPartTakenFromARecord) {
  // A missing title or name gets a default word, an empty one does not: blanks give "_v1.html"
  // with no folder. The title is cut after 80 characters, so 79 letters and a space lose the "z".
  const std::tuple<Json, Json, std::string> cases[] = {
      {{{"title", "A/B:C?"}, {"version", 2}}, {{"name", " 한빛 \t\u3000정밀 "}}, "한빛 정밀/ABC_v2.html"},
      {Json::object(), Json::object(), "_개인/quotation_v1.html"},
      {{{"title", ""}, {"version", 2.0}}, {{"name", " "}}, "_v1.html"},
      {{{"title", "../../x"}, {"version", -4}}, {{"name", "../.."}}, "....x_v-4.html"},
      {{{"title", "a\0b"s}}, {{"name", ".\0."s}}, "ab_v1.html"},
      {{{"title", repeat("é", 79) + " z"}}, {{"name", 7}}, "_개인/" + repeat("é", 79) + " _v1.html"},
  };
  for (const auto& [quotation, customer, expected] : cases)
    EXPECT_EQ(path_in_root(quotation, customer), expected);

  EXPECT_EQ(exports::page_suffix(true, "zh-CN"), "_signed_zh_CN");
  EXPECT_EQ(exports::page_suffix(false, "/../x\0y"s), "_preview_..xy");
}

TEST(FileNames, ShortensOnlyWhatTheFileSystemWouldRefuse) {
  const Json quotation = {{"title", repeat("가", 90)}};
  const Json customer = {{"name", repeat("📦", 80)}};
  // Length counts in UTF-8 bytes, at most 255 a name: 63 × 4 = 252 for the folder, 80 × 3 + 15 =
  // 255 with "_v1_signed.html". The ending "_v1_preview.html" takes 16, which leaves room for 79.
  const std::string folder = repeat("📦", 63) + "/";
  EXPECT_EQ(path_in_root(quotation, customer, "_signed"), folder + repeat("가", 80) + "_v1_signed.html");
  EXPECT_EQ(path_in_root(quotation, customer, "_preview"), folder + repeat("가", 79) + "_v1_preview.html");

  for (const std::string& suffix : {"_signed"s, "_preview"s, exports::page_suffix(true, repeat("📦", 80))})
    EXPECT_EQ(error_of(files::write(path_in_root(quotation, customer, suffix), "page")), "(succeeded)");
}

TEST(FileNames, RootFallsBackWithoutADocumentsFolder) {
  ::unsetenv("HOME");
  EXPECT_EQ(exports::exports_root("앱"), "./exports");
  ::setenv("XDG_DATA_HOME", "/data", 1);
  EXPECT_EQ(exports::exports_root("앱"), "/data/tallydesk/exports");
}

}  // namespace
}  // namespace test
