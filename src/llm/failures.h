// How a provider's failures are put to the user.
#pragma once

#include <string>
#include <string_view>

#include "base/json_fwd.h"
#include "platform/http.h"

namespace llm::failures {

std::string no_key(std::string_view provider);

/// `lead`, then that the machine itself lacks what it needs (`cause`, as "Too many open files (os error
/// 24)") and what the owner can do: nothing of the network or the provider is to blame.
std::string local_shortage(std::string_view lead, std::string_view cause);

/// No whole answer arrived, or one too large to take.
std::string transport(std::string_view provider, const http::Failure& failure);

/// A status outside 200–299, with the provider's own message when it gave one: what the owner can do, where
/// the provider sent the request when it sent it elsewhere, and when to try again when it said.
std::string refused(std::string_view provider, const http::Response& response, const http::Headers& sent);

/// The same without the provider's name and the status, for a text that gives them in its own way.
std::string refusal(const http::Response& response, const http::Headers& sent);

/// Where an answer with status 200 reports a failure, as some gateways do for the model behind them: the
/// answer itself or its first choice; null when it reports none.
const Json* reported_in(const Json& answer);

/// The provider accepted the request and then reported a failure in `answer`.
std::string reported(std::string_view provider, const Json& answer, const http::Headers& sent);

std::string unreadable(std::string_view provider, std::string_view why);

/// The explanation in an error object, in whichever of the usual places it stands; empty when there is none.
std::string_view message_in(const Json& answer);

}  // namespace llm::failures
