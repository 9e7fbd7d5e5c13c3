/*
 * Parses the tool definitions from their embedded JSON text, and cuts a result down by the name of
 * its tool: a draft to a few members and two derived ones, a search to its count and names.
 */
#include "jarvis/catalogue.h"

#include "base/json.h"
#include "jarvis/texts.h"

namespace jarvis::tools {
namespace {

Json customer_names(const Json::array_t& customers) {
  Json names = Json::array();
  for (const Json& customer : customers) {
    if (const Json* name = json::find(customer, "name")) names.push_back(*name);
  }
  return names;
}

}  // namespace

Json tool_specs() {
  // The text must be valid JSON, for the caller gets no parse error to handle.
  return json::parse(texts::tool_catalogue_json).value();
}

Json summarize_result(std::string_view name, const Json& result) {
  if (name == "draftQuotation") {
    Json digest = json::pick(result, {"title", "summary", "itemCount"});
    digest["hasReply"] = !json::text_or(result, "reply").empty();
    digest["openQuestions"] = json::list(result, "openQuestions").size();
    return digest;
  }
  if (name == "searchCustomer") {
    return {{"matchCount", json::member(result, "matchCount")},
            {"names", customer_names(json::list(result, "customers"))}};
  }
  return result;
}

}  // namespace jarvis::tools
