// The product-analytics client for PostHog. It sends nothing unless the build has a project key and the
// stored consent is given, whatever the page asks. Both calls wait on the network.
#pragma once

#include <string>

#include "base/json_fwd.h"
#include "base/result.h"

namespace shell::analytics {

/// An anonymous event is not tied to this installation.
Result<> capture(const std::string& event, const Json& properties, bool anonymous);

Result<> identify(const std::string& distinct_id, const Json& properties);

}  // namespace shell::analytics
