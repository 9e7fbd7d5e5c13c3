// tallydesk-drive: the real setup sequence and dispatcher without a window, one JSON object per line.
//
//   in    {"id": 7, "cmd": "customer_save", "args": {...}}
//   out   {"id": 7, "ok": <answer>}   or   {"id": 7, "error": "<text>"}
//         {"event": "app-log", "payload": {...}}
//         {"opened": "<address or path>"}   and   {"revealed": "<path>"}   in place of asking the desktop
//
// At the end of its input it waits for the running tasks. TALLYDESK_DRIVE_CLIPBOARD is the clipboard's text.
// Like the window it keeps the data folder to itself, and exits with 1 when another process has it.
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "base/text.h"
#include "commands/dispatcher.h"
#include "commands/setup.h"
#include "platform/folders.h"
#include "platform/tasks.h"
#include "test_settings.h"

namespace {

void print_line(std::string line) {
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stdout);  // One call, so that the lines of two threads never mix.
  std::fflush(stdout);
}

void print_answer(const Json& id, const Result<std::string>& answer) {
  print_line(fmt::format(R"({{"id":{},"{}":{}}})", json::compact(id), answer ? "ok" : "error",
                         answer ? *answer : json::compact(Json(answer.error()))));
}

class ReportingApp : public lib::AppHandle {
 public:
  void emit(std::string_view event, std::string payload) override {
    print_line(fmt::format(R"({{"event":"{}","payload":{}}})", event, payload));
  }

  std::optional<std::string> clipboard_text() override {
    const char* content = std::getenv("TALLYDESK_DRIVE_CLIPBOARD");
    if (!content) return std::nullopt;
    return text::lossy(content);
  }

 private:
  Result<> launch_url(const std::string& url) override { return report("opened", url); }
  Result<> launch_path(const fs::path& path) override { return report("opened", path.native()); }
  Result<> show_in_folder(const fs::path& path) override { return report("revealed", path.native()); }

  static Result<> report(const char* action, const std::string& target) {
    print_line(json::compact(Json{{action, target}}));
    return {};
  }
};

/// The id of a line that the reader refused, so that its sender still gets an answer; null when there is
/// none.
Json salvage_id(const std::string& line) {
  Json id;
  bool at_id = false;
  const auto watch = [&](int depth, Json::parse_event_t event, const Json& parsed) {
    if (depth == 1 && event == Json::parse_event_t::key) at_id = parsed == "id";
    if (depth == 1 && event == Json::parse_event_t::value && at_id) id = parsed;
    return true;
  };
  std::ignore = Json::parse(text::lossy(line), watch, false);
  return id;
}

void serve(const std::string& line, ReportingApp& app) {
  Result<Json> request = json::parse(line);
  if (!request) return print_answer(salvage_id(line), fail("invalid request: {}", request.error()));

  const Json id = json::member(*request, "id");
  const auto command = json::text(*request, "cmd");
  if (!command) return print_answer(id, fail("invalid request: no command"));

  lib::Invocation invocation{
      .command = std::string(*command),
      .args = std::move((*request)["args"]),
      .desktop = app,
      .answer = [id](const Result<std::string>& answer) { print_answer(id, answer); },
  };
  if (!lib::invoke_handler(invocation)) invocation.answer(fail(lib::command_not_found(*command)));
}

}  // namespace

int main() {
  apply_test_settings();
  lib::start_process();
  // Each process serves the records from its own memory: beside the window, or another driver, on the same
  // data, one would overwrite what the other saved.
  const Result<Descriptor> data_lock = folders::claim_app_local();
  if (!data_lock) {
    fmt::print(stderr, "tallydesk-drive: {}\n", data_lock.error());
    return EXIT_FAILURE;
  }
  ReportingApp app;
  lib::setup_app(app);

  std::ios::sync_with_stdio(false);
  for (std::string line; std::getline(std::cin, line);) {
    if (!text::is_blank(line)) serve(line, app);
  }
  tasks::wait_for_all();
}
