#include "shell/page_fonts.h"

#include <cstdlib>

#include "base/escape.h"
#include "base/trace.h"

namespace shell {
namespace {

constexpr trace::Target TRACE("tallydesk_lib::shell");

constexpr const char* VARIABLE = "FONTCONFIG_FILE";
constexpr const char* FILE_NAME = "fonts.conf";

/// What fontconfig would read without us: the file that the environment names, unless it is our own from
/// before a restart, else its main file, which it looks for in its own folders.
std::string system_configuration(const fs::path& ours) {
  const char* named = std::getenv(VARIABLE);
  return named && *named && fs::path(named) != ours ? named : "fonts.conf";
}

}  // namespace

std::string page_font_configuration(std::string_view system_file) {
  std::string rules;
  for (const char* family : PAGE_FONT_FAMILIES) {
    rules += fmt::format(
        "  <match target=\"pattern\">\n"
        "    <test name=\"prgname\"><string>WebKitWebProcess</string></test>\n"
        "    <test name=\"family\"><string>{0}</string></test>\n"
        "    <edit name=\"family\" mode=\"assign_replace\" binding=\"strong\"><string>{0}</string></edit>\n"
        "  </match>\n",
        family);
  }
  return fmt::format(
      "<?xml version=\"1.0\"?>\n"
      "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
      "<!-- Written by the program at each start. -->\n"
      "<fontconfig>\n"
      "  <include ignore_missing=\"yes\">{}</include>\n"
      "{}"
      "</fontconfig>\n",
      escape::html(system_file), rules);
}

void configure_page_fonts(const fs::path& folder) {
  const fs::path file = folder / FILE_NAME;
  const std::string configuration = page_font_configuration(system_configuration(file));
  if (files::read(file).value_or("") != configuration) {
    if (const Result<> written = files::write(file, configuration); !written) {
      TRACE.warn("the page's font configuration was not written: {}", written.error());
      return;
    }
  }
  ::setenv(VARIABLE, file.c_str(), 1);
}

}  // namespace shell
