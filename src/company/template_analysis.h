// Having the LLM turn the text of a quotation file into a name and a style guide.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace company_templates {

struct TemplateAnalysis {
  std::string name;
  std::string guide;
};

/// Who is asked.
struct Analyst {
  std::string provider;
  std::optional<std::string> model;
};

/// Sends the beginning of the text. What the answer leaves out is made up from the file's name.
Result<TemplateAnalysis> analyze(const Analyst& analyst, const std::string& file, std::string_view content);

/// "2024-03_견적서.xlsx" gives "2024 03 견적서".
std::string name_from_file(const std::string& file);

}  // namespace company_templates
