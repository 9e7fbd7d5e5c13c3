#include "llm/cli_probe.h"

#include "base/json.h"
#include "base/text.h"
#include "platform/process.h"

namespace cli_probe {
namespace {

constexpr std::chrono::seconds TIME_LIMIT{5};

std::string readable(std::string_view bytes) {
  return std::string(text::trim(text::lossy(bytes)));
}

}  // namespace

Json probe_version(const std::string& tool, Silence silence) {
  const std::vector<std::string> forms[] = {
      {tool, "--version"},
      {tool + ".cmd", "--version"},
      {"cmd", "/C", tool + " --version"},
      {"powershell", "-NoProfile", "-Command", tool + " --version"},
  };
  std::string last_failure;
  // A tool that hangs is installed: that it timed out says more than that the wrappers after it are missing.
  bool timed_out = false;
  for (const auto& form : forms) {
    const Result<process::Output> output = process::run_to_limit(form, TIME_LIMIT);
    if (!output) {
      if (!timed_out) last_failure = output.error();
      continue;
    }
    if (output->timed_out) {
      last_failure = process::timed_out_text(form.front());
      timed_out = true;
      continue;
    }
    const std::string out = readable(output->out);
    const std::string err = readable(output->err);
    if (!output->succeeded) {
      if (!err.empty() && !timed_out) last_failure = err;
      continue;
    }
    const std::string& version = out.empty() ? err : out;
    if (!version.empty() || silence == Silence::Found)
      return {{"installed", true}, {"version", version}, {"via", form.front()}};
  }
  return {{"installed", false}, {"error", last_failure}};
}

}  // namespace cli_probe
