// What the parts of the files layer share: the system calls that each of them makes in one and the same way.
// Only for the files layer itself.
#pragma once

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/files.h"

namespace files {

/// The system would end the path at a NUL and so reach another file than the one named.
Result<> check_path(const fs::path& path);

Result<Descriptor> open_file(const fs::path& path, int flags, Access access = Access::Default);
Result<Descriptor> open_folder(const fs::path& folder);

/// The folder that a path names a file in, "." for a bare name.
fs::path folder_of(const fs::path& path);

std::string too_large();

/// The names that lead from a folder to something below it; none may lead out of it.
Result<std::vector<std::string>> steps_of(const fs::path& below);

/// The folder `name` inside `folder`, which must be a real one: a link there fails with ELOOP.
Descriptor open_step(int folder, const char* name);

/// The whole of an open regular file, from where it stands, as `read` takes it in.
template <class Text = std::string>
Result<Text> read_open(const Descriptor& file) {
  struct stat status{};
  if (::fstat(file.get(), &status) != 0) return fail(os_error());
  if (S_ISDIR(status.st_mode)) return fail(os_error(EISDIR));
  if (!S_ISREG(status.st_mode)) return fail("일반 파일이 아닙니다");
  if (static_cast<std::uintmax_t>(status.st_size) > MAX_READ_BYTES) return fail(too_large());

  Text content;
  content.resize(status.st_size + 1);
  for (size_t length = 0;;) {
    // The file grew after it was measured.
    if (length > MAX_READ_BYTES) return fail(too_large());
    if (length == content.size()) content.resize(std::min(length * 2, MAX_READ_BYTES + 1));
    const ssize_t count = ::read(file.get(), content.data() + length, content.size() - length);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return fail(os_error());
    length += count;
    if (count == 0) {
      content.resize(length);
      return content;
    }
  }
}

/// `write` into the folder: the temporary file `temporary`, renamed to `name`. Answers the file, unlocked.
Result<Descriptor> write_in(int folder, const std::string& name, const std::string& temporary,
                            std::span<const std::string_view> pieces, Access access);

}  // namespace files
