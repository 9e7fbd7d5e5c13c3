#include "commands/setup.h"

#include <csignal>

#include "base/memory_reserve.h"
#include "base/privacy.h"
#include "base/trace.h"
#include "company/template_index.h"
#include "core/build_settings.h"
#include "core/config.h"
#include "core/error_reporter.h"
#include "core/log.h"
#include "knowledge/corpus.h"
#include "knowledge/graph_index.h"
#include "platform/folder_checks.h"
#include "platform/folders.h"
#include "platform/tasks.h"
#include "store/credentials.h"
#include "store/seed.h"
#include "store/store.h"

namespace lib {
namespace {

constexpr trace::Target TRACE("tallydesk_lib");

void trace_failure(std::string_view step, const Result<>& outcome) {
  if (!outcome) TRACE.error("{}: {}", step, outcome.error());
}

}  // namespace

void start_process() {
  // A peer that hangs up, or a file that outgrows its limit, is an error to report and no reason to die.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  memory_reserve::install();

  trace::init();
  if (TRACE.enabled(trace::Level::Info)) {
    TRACE.info("app start: {} | provider: {}", build::VERSION, config::get().llm.provider);
  }
}

void setup_app(AppHandle& app) {
  // Before anything is read or written: earlier versions left the data to the umask.
  folders::make_own_private();
  files::make_private(company_templates::templates_root().path / "_index.json");
  trace_failure("store init", store::init());
  trace_failure("credentials init", credentials::init());
  trace_failure("error_reporter init", error_reporter::init());
  trace_failure("corpus mend", corpus::mend_interrupted_change());
  set_app_handle(app);
  app_log("info", "app", "런타임 로그 초기화 · 이후 모든 백그라운드 이벤트가 여기에 표시됩니다");
  // Once, at the start; the settings say it for as long as it holds.
  for (const std::string& notice : folders::notices()) app_log("warn", "app", notice);
  // The sample data must be in place before anyone looks at these collections, but nothing else need wait
  // for it, nor for reading every quotation, which it does first.
  store::prepare({store::ITEMS, store::TERMS, store::CUSTOMERS, store::QUOTATIONS, store::CONVERSATIONS}, [] {
    if (const Result<Json> report = seed::reconcile()) {
      TRACE.info("seed reconcile: {}", json::compact(*report));
    } else {
      TRACE.warn("seed reconcile: {}", report.error());
    }
  });
  trace_failure("graph warm-up", tasks::spawn(graph::warm_up));
}

}  // namespace lib
