#include "support/libreoffice.h"

#include <stdexcept>

#include <fcntl.h>
#include <sys/file.h>

#include "base/descriptor.h"
#include "platform/process.h"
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

/// Converts the files of `folder` there, with the profile.
Result<> run(const fs::path& folder, const fs::path& profile, std::string_view filter,
             const std::vector<std::string>& files, std::chrono::seconds limit) {
  // Without a well-formed address, soffice neither starts nor ends; nor does it under the C locale, which a
  // session without LANG has, with a name that is not ASCII in its paths.
  std::vector<std::string> command = {"env", "LC_ALL=C.UTF-8", "soffice",
                                      "-env:UserInstallation=" + file_url(profile), "--headless"};
  command.insert(command.end(), {"--convert-to", std::string(filter), "--outdir", folder.native()});
  for (const std::string& file : files) command.push_back(folder / file);
  const process::Output output = TRY(process::run_to_limit(command, limit));
  if (output.timed_out)
    return fail("soffice was still running after {} s, and was ended:\n{}{}", limit.count(), output.out,
                output.err);
  if (!output.succeeded) return fail("soffice failed:\n{}{}", output.out, output.err);
  return {};
}

/// Made by converting a blank text, in a folder that takes the profile's name only once it is whole.
Result<fs::path> prepared_profile(std::chrono::seconds limit) {
  const fs::path profile = build_path("libreoffice-profile");
  if (fs::exists(profile)) return profile;
  const fs::path making = build_path("libreoffice-profile.new");
  fs::remove_all(making);
  write_file(making / "blank.txt", "");
  TRY(run(making, making / "profile", "pdf", {"blank.txt"}, limit));
  if (!fs::exists(making / "profile/user")) return fail("soffice made no profile in {}", making.native());
  fs::rename(making / "profile", profile);
  fs::remove_all(making);
  return profile;
}

}  // namespace

Result<> libreoffice_convert(std::string_view filter, const std::vector<std::string>& files,
                             std::chrono::seconds limit) {
  const Turn turn;
  // A name that needs escaping in the address, as the build folder's may.
  const fs::path copy = home() / "LibreOffice 프로필";
  fs::copy(TRY(prepared_profile(limit)), copy,
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  return run(fs::current_path(), copy, filter, files, limit);
}

}  // namespace test
