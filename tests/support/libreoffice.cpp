#include "support/libreoffice.h"

#include <cstdlib>
#include <stdexcept>

#include <fcntl.h>
#include <sys/file.h>

#include "base/descriptor.h"
#include "support/paths.h"
#include "support/sandbox.h"

namespace test {
namespace {

/// Held for the whole of a run, across processes.
class Turn {
 public:
  Turn() : file_(::open("/tmp/tallydesk-test-libreoffice.lock", O_RDONLY | O_CREAT | O_CLOEXEC, 0644)) {
    if (!file_ || ::flock(file_.get(), LOCK_EX) != 0) throw std::runtime_error(files::os_error());
  }

 private:
  Descriptor file_;
};

/// Runs soffice in `folder` with the profile, its output going to soffice.log there.
Result<> run(const fs::path& folder, const fs::path& profile, std::string_view filter,
             std::string_view file_names) {
  const std::string soffice =
      fmt::format("soffice '-env:UserInstallation=file://{}' --headless", profile.native());
  const std::string command = fmt::format("cd '{}' && {} --convert-to '{}' {} >soffice.log 2>&1",
                                          folder.native(), soffice, filter, file_names);
  if (std::system(command.c_str()) != 0)
    return fail("soffice failed:\n{}", read_file(folder / "soffice.log"));
  return {};
}

/// Made by converting a blank text, in a folder that takes the profile's name only once it is whole.
Result<fs::path> prepared_profile() {
  const fs::path profile = build_path("libreoffice-profile");
  if (fs::exists(profile)) return profile;
  const fs::path making = build_path("libreoffice-profile.new");
  fs::remove_all(making);
  write_file(making / "blank.txt", "");
  TRY(run(making, making / "profile", "pdf", "blank.txt"));
  if (!fs::exists(making / "profile/user")) return fail("soffice made no profile in {}", making.native());
  fs::rename(making / "profile", profile);
  fs::remove_all(making);
  return profile;
}

}  // namespace

Result<> libreoffice_convert(std::string_view filter, std::string_view file_names) {
  const Turn turn;
  const fs::path copy = home() / "libreoffice-profile";
  fs::copy(TRY(prepared_profile()), copy, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  return run(fs::current_path(), copy, filter, file_names);
}

}  // namespace test
