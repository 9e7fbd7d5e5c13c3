/*
 * Connects the page's script to the backend's command handler and lets the page finish before
 * closing. A script injected at document start carries a fresh random key, and each message must
 * bring that key back before its arguments are parsed and passed to the handler. Answers may come
 * later and from any thread, and return to the page on the main thread as a JSON envelope.
 */
#include "shell/page_link.h"

#include "base/crypto.h"
#include "base/text.h"
#include "shell/gobject_support.h"
#include "shell/main_thread.h"
#include "shell/texts.h"

namespace shell {
namespace {

constexpr guint FINISH_PATIENCE_MS = 3000;

// Gives empty text when the message is no object or the property is missing or no string.
std::string text_property(JSCValue* message, const char* name) {
  if (!jsc_value_is_object(message)) return "";
  const Owned<JSCValue> value(jsc_value_object_get_property(message, name));
  return jsc_value_is_string(value.get()) ? take_string(jsc_value_to_string(value.get())) : "";
}

/// The way back to one call, for any thread. What it refers to is released on the main thread, with the
/// answer.
std::function<void(Result<std::string>)> answer_channel(JSCValue* message, WebKitScriptMessageReply* reply) {
  // Both references outlive the signal handler and are given up by the answer, so the channel must
  // be called exactly once for each message.
  return [context = g_object_ref(jsc_value_get_context(message)),
          reply = webkit_script_message_reply_ref(reply)](const Result<std::string>& answer) {
    // A successful answer must already be JSON, since it is inserted as it stands: 5 becomes
    // {"ok":5}. An error is plain text and is escaped by the JSON writer.
    std::string envelope =
        answer ? fmt::format(R"({{"ok":{}}})", *answer) : json::compact(Json{{"error", answer.error()}});
    main_thread::run([context, reply, envelope = std::move(envelope)] {
      const Owned<JSCValue> value(jsc_value_new_string(context, envelope.c_str()));
      webkit_script_message_reply_return_value(reply, value.get());
      webkit_script_message_reply_unref(reply);
      g_object_unref(context);
    });
  };
}

void add_host_script(WebKitUserContentManager* content, std::string_view key) {
  const std::string source = text::replace_all(texts::host_js, "@INVOCATION_KEY@", key);
  // Top frame only, so embedded frames do not receive the key; at document start, so the script
  // runs before the page's own.
  WebKitUserScript* script =
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
}

}  // namespace

void link_page(WebKitWebView* view, platform::Desktop& desktop, std::function<void(lib::Invocation)> serve) {
  WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view);
  const std::string key = crypto::to_hex(crypto::random_bytes(32));
  add_host_script(content, key);

  const auto receive = [key, &desktop, serve = std::move(serve)](JSCValue* message,
                                                                 WebKitScriptMessageReply* reply) {
    auto answer = answer_channel(message, reply);
    // A missing key reads as empty text and cannot equal the 64 hex digits.
    if (text_property(message, "key") != key) return answer(fail("Invalid invocation key"));
    Result<Json> args = json::parse(text_property(message, "args"));
    if (!args) return answer(fail("invalid request: {}", args.error()));
    serve({text_property(message, "command"), std::move(*args), desktop, std::move(answer)});
  };
  // Connected before the name is registered, so that no message arrives without a listener.
  on_signal(content, "script-message-with-reply-received::invoke",
            [receive](JSCValue* message, WebKitScriptMessageReply* reply) {
              receive(message, reply);
              return true;
            });
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "invoke", nullptr);
}

void let_page_finish(WebKitWebView* view, std::function<void()> done) {
  // The page's answer and the timer each hold the wait; whichever comes first ends it.
  using Wait = std::shared_ptr<std::function<void()>>;
  static constexpr auto end_wait = [](gpointer data) {
    // Each holder frees its own share. The first also empties the shared function, so the second
    // finds nothing to call.
    const std::unique_ptr<Wait> wait(static_cast<Wait*>(data));
    if (const auto next = std::exchange(**wait, nullptr)) next();
  };
  const Wait wait = std::make_shared<std::function<void()>>(std::move(done));

  g_timeout_add_once(FINISH_PATIENCE_MS, end_wait, new Wait(wait));
  // The result is not looked at, so a script that fails ends the wait just as one that succeeds.
  webkit_web_view_call_async_javascript_function(
      view, "await window.__TALLYDESK__.closing()", -1, nullptr, nullptr, nullptr, nullptr,
      [](GObject*, GAsyncResult*, gpointer data) { end_wait(data); }, new Wait(wait));
}

}  // namespace shell
