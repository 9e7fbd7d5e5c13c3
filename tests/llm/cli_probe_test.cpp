#include "support/driver.h"
#include "support/testing.h"
#include "support/tools.h"

namespace test {
namespace {

Json found(const std::string& version, const std::string& via) {
  return {{"installed", true}, {"version", version}, {"via", via}};
}

Json missing(const std::string& error) {
  return {{"installed", false}, {"error", error}};
}

TEST(CodexProbe, TriesItsFourFormsInOrder) {
  const struct {
    std::map<std::string, std::string> tools;
    Json status;
  } cases[] = {
      {{}, missing("No such file or directory (os error 2)")},
      {{{"codex", "echo \" v1 $1 \"; echo noise >&2"}, {"codex.cmd", "echo v2"}},
       found("v1 --version", "codex")},
      {{{"codex", "exit 0"}, {"codex.cmd", R"(printf 'v\377' >&2)"}}, found("v\uFFFD", "codex.cmd")},
      {{{"codex", "echo v1; exit 1"}, {"cmd", "echo \"$1|$2\""}}, found("/C|codex --version", "cmd")},
      {{{"powershell", "echo \"$1|$2|$3\""}}, found("-NoProfile|-Command|codex --version", "powershell")},
      {{{"cmd", "echo broken >&2; exit 1"}, {"powershell", "exit 1"}}, missing("broken")},
      {{{"codex", "sleep 600"}, {"codex.cmd", "echo v2"}}, found("v2", "codex.cmd")},
      {{{"codex", "head -c 300000 /dev/zero >&2; echo v3"}}, found("v3", "codex")},
  };
  Driver app({.environment = {{"PATH", tools_folder()}}});
  for (const auto& [tools, status] : cases) {
    fs::remove_all(tools_folder());
    for (const auto& [name, script] : tools) install_tool(name, script);
    EXPECT_EQ(app.ok("llm_codex_check"), status);
  }
}

}  // namespace
}  // namespace test
