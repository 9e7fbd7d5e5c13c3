// Acts of other people on the same computer, for the tests of what they may reach.
#pragma once

#include <functional>
#include <vector>

#include <sys/types.h>

#include "base/files.h"

namespace test {

/// A colleague: neither the test, nor the OTHER_USER that a driver runs as when the test is root.
inline constexpr uid_t COLLEAGUE = 4242;

/// The computer's second account, `owner`, for a user who reads whatever the modes let them read.
inline constexpr uid_t SECOND_ACCOUNT = 1001;

/// Why a test cannot act as other users, or nothing when it can: only root can.
std::optional<std::string> cannot_act_as_others();

/// Runs `act` in a child process as `user`, a member of `groups` besides its own group of the same number,
/// and answers what it returned. Throws when the child cannot become that user. `act` may only make system
/// calls, on values that it was given ready.
bool as_user(uid_t user, const std::vector<gid_t>& groups, const std::function<bool()>& act);

/// Makes, as `user`, an empty file that anyone may write to.
void plant_file(uid_t user, const fs::path& file);

/// Makes, as `user`, a link at `link` to `target`.
void plant_link(uid_t user, const fs::path& target, const fs::path& link);

/// Whether `user` can open the file for reading, and whether for writing.
bool can_read(uid_t user, const fs::path& file, const std::vector<gid_t>& groups = {});
bool can_write(uid_t user, const fs::path& file, const std::vector<gid_t>& groups = {});

}  // namespace test
