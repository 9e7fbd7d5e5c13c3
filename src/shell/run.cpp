#include "shell/run.h"

#include <clocale>
#include <cstdlib>

#include "base/descriptor.h"
#include "commands/setup.h"
#include "platform/folders.h"
#include "shell/application.h"
#include "shell/dialogs.h"
#include "shell/session_client.h"
#include "shell/web_view.h"

namespace lib {
namespace {

[[noreturn]] void die(std::string_view reason) {
  fmt::print(stderr, "WebKitGTK 앱 실행 실패: {}\n", reason);
  std::_Exit(101);
}

void init_toolkit(const app_context::Context& context) {
  g_set_prgname(context.identifier.c_str());
  g_set_application_name(context.product_name.c_str());
  if (!gtk_init_check(nullptr, nullptr)) die("cannot open the display");
  // GTK has switched to the user's locale, whose decimal comma would get into exported files.
  std::setlocale(LC_NUMERIC, "C");
}

Descriptor claim_data_folder() {
  if (Result<Descriptor> claimed = folders::claim_app_local()) return std::move(*claimed);
  shell::dialogs::message(nullptr, "말랑AI 가 이미 실행 중입니다.", [](bool) { gtk_main_quit(); });
  gtk_main();
  std::_Exit(EXIT_FAILURE);
}

[[noreturn]] void restart(const fs::path& executable) {
  // WebKit's helper processes end when their sockets close.
  ::close_range(STDERR_FILENO + 1, ~0U, CLOSE_RANGE_CLOEXEC);
  ::execl(executable.c_str(), executable.c_str(), nullptr);
  die(files::os_error());
}

}  // namespace

void run(Automation automation) {
  start_process();
  Result<app_context::Context> context = app_context::build();
  if (!context) die(fmt::format("the generated context failed during its creation: {}", context.error()));
  // Before the toolkit, whose threads read the environment.
  shell::prepare_web_process();
  std::string startup_id = shell::take_startup_id();
  init_toolkit(*context);
  const Descriptor data_lock = claim_data_folder();

  // Read now: once an update has replaced the file, the link names a deleted one.
  std::error_code ignored;
  const fs::path executable = fs::read_symlink("/proc/self/exe", ignored);

  shell::Application application(std::move(*context), executable, std::move(startup_id), automation);
  if (application.run() == shell::Application::Ending::Restart) restart(executable);
  std::_Exit(EXIT_SUCCESS);
}

}  // namespace lib
