// A port of the loopback address for a program that the test starts and tells where to listen.
#pragma once

#include <optional>

namespace test {

/// A port that a system-chosen one would not be: the next connection of any process may take a port that the
/// system handed out and that was closed again, before the program listens. This one lies below the range
/// that the system hands out, is held by a file that names this process until it ends, as the page tests hold
/// theirs, and nobody listens on it just now. None when no such port could be found.
std::optional<int> held_port();

}  // namespace test
