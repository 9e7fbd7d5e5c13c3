#include "llm/chatgpt_oauth.h"

#include <condition_variable>
#include <memory>
#include <mutex>

#include "core/build_settings.h"
#include "llm/account.h"
#include "llm/callback_listener.h"
#include "llm/oauth_server.h"

namespace llm::chatgpt_oauth {
namespace {

constexpr std::chrono::minutes PATIENCE{5};

/// Short, because cancelling runs on the window's thread.
constexpr std::chrono::milliseconds CANCEL_TIMEOUT{500};

/// The wait for an authorisation code. The first outcome counts.
class Wait {
 public:
  void settle(Result<std::string> outcome) {
    const std::lock_guard lock(mutex_);
    if (!outcome_) outcome_ = std::move(outcome);
    settled_.notify_all();
  }

  void cancel() { settle(fail("로그인이 취소되었습니다.")); }

  Result<std::string> outcome() {
    std::unique_lock lock(mutex_);
    if (settled_.wait_for(lock, PATIENCE, [this] { return outcome_.has_value(); })) return *outcome_;
    return fail("로그인 시간 초과 (5분). 다시 시도해 주세요.");
  }

 private:
  std::mutex mutex_;
  std::condition_variable settled_;
  std::optional<Result<std::string>> outcome_;
};

std::mutex current_mutex;
std::weak_ptr<Wait> current;

/// Held while a listener lives, so that the next one finds the port free.
std::mutex port_mutex;

/// Cancels the current wait and puts `next` in its place. False when there was none.
bool supersede(const std::shared_ptr<Wait>& next) {
  const std::lock_guard lock(current_mutex);
  const std::shared_ptr<Wait> previous = std::exchange(current, next).lock();
  if (previous) previous->cancel();
  return previous != nullptr;
}

Result<std::string> obtain_code(platform::Desktop& desktop, const oauth_server::Attempt& attempt) {
  const auto wait = std::make_shared<Wait>();
  supersede(wait);

  const std::lock_guard port(port_mutex);
  CallbackListener listener(
      attempt.state, {.on_callback = [&wait](Result<std::string> code) { wait->settle(std::move(code)); },
                      .on_cancel = [&wait] { wait->cancel(); }});
  TRY(listener.start());
  if (const Result<> opened = desktop.open_url(oauth_server::authorize_url(attempt)); !opened)
    return fail("브라우저를 열지 못했습니다: {}", opened.error());
  return wait->outcome();
}

}  // namespace

bool is_available() {
  return !build::settings().oauthClientId.empty();
}

Result<Tokens> sign_in(platform::Desktop& desktop) {
  if (!is_available())
    return fail(
        "이 버전에서는 앱 내장 로그인을 쓸 수 없습니다. Codex CLI 로그인 가져오기 또는 API 키로 연결해 "
        "주세요.");

  const oauth_server::Attempt attempt = oauth_server::new_attempt(
      fmt::format("http://localhost:{}{}", CallbackListener::PORT, CallbackListener::CALLBACK_PATH));
  const std::string code = TRY(obtain_code(desktop, attempt));
  Tokens tokens = TRY(oauth_server::redeem(attempt, code));
  TRY(account::store(tokens));
  return tokens;
}

void cancel() {
  if (supersede(nullptr) || !is_available()) return;
  std::ignore = http::send({
      .url = fmt::format("http://127.0.0.1:{}{}", CallbackListener::PORT, CallbackListener::CANCEL_PATH),
      .timeout = CANCEL_TIMEOUT,
      .follow_redirects = false,
  });
}

}  // namespace llm::chatgpt_oauth
