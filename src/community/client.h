// The client of the maker's community service. Each call sends one request, waits up to 15 s, and gives the
// service's JSON as it came or an error worded for the user. A path begins with "/" and is already escaped.
#pragma once

#include <string>
#include <string_view>

#include "base/json_fwd.h"
#include "base/result.h"

namespace community {

/// The configured `boardApiUrl` without trailing slashes. Only addresses below it get the credential.
Result<std::string> board_api_url();

/// The same without its version ending, "/api/v1" or "/v1".
Result<std::string> service_base_url();

/// Below the service's base, without the credential.
Result<Json> get_public(std::string_view path);

// Below the board's address, with the key that the user stored for the provider id "community".
Result<Json> get_with_credential(std::string_view path);
Result<Json> post_with_credential(std::string_view path, const Json& body);

}  // namespace community
