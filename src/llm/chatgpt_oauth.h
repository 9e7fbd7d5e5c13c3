// Signing in to an OpenAI account through the user's browser.
#pragma once

#include "base/result.h"
#include "llm/tokens.h"
#include "platform/desktop.h"

namespace llm::chatgpt_oauth {

/// Whether this build can sign in at all: the authorisation server knows it only by its client id.
bool is_available();

/// Opens the browser, waits up to five minutes for it to return, and stores the account's tokens. A sign-in
/// that is still waiting gives way to this one.
Result<Tokens> sign_in(platform::Desktop& desktop);

/// Ends the wait of a sign-in, if there is one, be it in another running copy of the program.
void cancel();

}  // namespace llm::chatgpt_oauth
