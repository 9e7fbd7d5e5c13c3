// A network of the test's own, in which a peer can stand where a site on the internet would.
#pragma once

#include <string>

namespace test {

/// An address of documentation space, which counts as public, held by the loopback interface of the test's
/// own network.
inline constexpr const char* PUBLIC_SITE_ADDRESS = "203.0.113.7";

/// Moves this test process, and every driver that it starts from now on, into a new network namespace whose
/// loopback interface is up and also holds PUBLIC_SITE_ADDRESS; 127.0.0.1 and ::1 stay loopback. As root
/// this needs nothing more; otherwise a user namespace, where the system allows them. Call it before any
/// thread starts. Answers why it could not, or the empty text.
std::string enter_own_network();

}  // namespace test
