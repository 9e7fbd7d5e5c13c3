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

/// How long the browser's page waits for the code's exchange, which has a time-out of its own.
constexpr std::chrono::minutes EXCHANGE_PATIENCE{2};

/// The wait for an authorisation code, and then for the sign-in's end. The first outcome of each counts.
class Wait {
 public:
  void settle(Result<std::string> outcome) {
    const std::lock_guard lock(mutex_);
    if (!outcome_) outcome_ = std::move(outcome);
    settled_.notify_all();
  }

  void finish(Result<> ending) {
    const std::lock_guard lock(mutex_);
    if (!ending_) ending_ = std::move(ending);
    settled_.notify_all();
  }

  /// Settles the wait with the code, and waits for the end of the sign-in that it lets go on.
  Result<> settle_and_await_end(Result<std::string> code) {
    settle(std::move(code));
    std::unique_lock lock(mutex_);
    if (settled_.wait_for(lock, EXCHANGE_PATIENCE, [this] { return ending_.has_value(); })) return *ending_;
    return fail("로그인 확인이 {}분 안에 끝나지 않았습니다. 앱에서 결과를 확인해 주세요.",
                EXCHANGE_PATIENCE.count());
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
  std::optional<Result<>> ending_;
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

Result<Tokens> redeem_and_store(const oauth_server::Attempt& attempt, const std::string& code) {
  Tokens tokens = TRY(oauth_server::redeem(attempt, code));
  TRY(account::store(tokens));
  return tokens;
}

/// The browser's page waits for the tokens, so that it says that the sign-in succeeded only once it has.
Result<Tokens> sign_in_through_browser(platform::Desktop& desktop, const oauth_server::Attempt& attempt) {
  const auto wait = std::make_shared<Wait>();
  supersede(wait);

  const std::lock_guard port(port_mutex);
  CallbackListener listener(attempt.state, {.on_callback =
                                                [&wait](Result<std::string> code) {
                                                  return wait->settle_and_await_end(std::move(code));
                                                },
                                            .on_cancel = [&wait] { wait->cancel(); }});
  TRY(listener.start());
  Result<Tokens> tokens = [&]() -> Result<Tokens> {
    if (const Result<> opened = desktop.open_url(oauth_server::authorize_url(attempt)); !opened)
      return fail("브라우저를 열지 못했습니다: {}", opened.error());
    const std::string code = TRY(wait->outcome());
    return redeem_and_store(attempt, code);
  }();
  // Before the listener goes, whose page waits for this.
  wait->finish(tokens ? Result<>() : fail(tokens.error()));
  return tokens;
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
  return sign_in_through_browser(desktop, attempt);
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
