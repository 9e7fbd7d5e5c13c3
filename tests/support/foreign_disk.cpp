/*
 * Formats an image file as a foreign file system and mounts it through a FUSE driver, or leaves in
 * `why_not_` the reason why it could not. The constructor checks for root, /dev/fuse and the
 * programs before it touches the disk, then formats and mounts; `run` is where a failed command
 * becomes `why_not_`. As the object counts as usable while `why_not_` is empty, a way out without
 * a mount has to set it first.
 */
#include "support/foreign_disk.h"

#include <chrono>

#include <sys/mount.h>
#include <unistd.h>

#include "base/text.h"
#include "platform/process.h"
#include "support/sandbox.h"

namespace test {
namespace {

constexpr std::chrono::seconds TIME_LIMIT{60};
// 64 << 20 is 67,108,864 bytes, or 64 MiB; the shift is done in the wide type.
constexpr std::uintmax_t IMAGE_BYTES = std::uintmax_t{64} << 20;

/// Where Debian puts each program, which the test's PATH need not include.
struct Tools {
  std::string_view package;
  std::string_view make;
  std::string_view driver;
};

Tools tools_of(DiskFormat format) {
  switch (format) {
    case DiskFormat::Vfat:
      return {"dosfstools and fusefat", "/usr/sbin/mkfs.vfat", "/usr/bin/fusefat"};
    case DiskFormat::Exfat:
      return {"exfatprogs and exfat-fuse", "/usr/sbin/mkfs.exfat", "/usr/sbin/mount.exfat-fuse"};
    case DiskFormat::Ntfs:
      return {"ntfs-3g", "/usr/sbin/mkntfs", "/usr/bin/ntfs-3g"};
  }
  return {};
}

std::vector<std::string> make_command(DiskFormat format, const fs::path& image) {
  const std::string make(tools_of(format).make);
  // mkntfs refuses a regular file in place of a block device unless forced, and `--quick` spares
  // it zeroing the whole image.
  if (format == DiskFormat::Ntfs) return {make, "--force", "--quick", image};
  return {make, image};
}

/// Options as the driver takes them: "-o a,b", or none.
std::vector<std::string> with_options(std::vector<std::string> command, const std::string& options) {
  // The options go last, after the mount point. For vfat they make a second "-o" beside "rw+", so
  // neither replaces the other.
  if (!options.empty()) command.insert(command.end(), {"-o", options});
  return command;
}

}  // namespace

std::string_view name_of(DiskFormat format) {
  switch (format) {
    case DiskFormat::Vfat:
      return "vfat";
    case DiskFormat::Exfat:
      return "exFAT";
    case DiskFormat::Ntfs:
      return "NTFS";
  }
  return "";
}

ForeignDisk::ForeignDisk(DiskFormat format, const fs::path& folder, const std::string& options)
    : folder_(folder), image_(folder.native() + ".img"), format_(format) {
  const Tools tools = tools_of(format);
  if (::geteuid() != 0) {
    why_not_ = "mounting a FUSE file system needs root";
  } else if (!fs::exists("/dev/fuse")) {
    why_not_ = "the system has no /dev/fuse";
  } else if (!fs::exists(tools.make) || !fs::exists(tools.driver)) {
    why_not_ = fmt::format("{} needs Debian's {}", name_of(format), tools.package);
  } else {
    fs::create_directories(folder);
    // `resize_file` needs a file that exists, so an empty one is made first and then grown to its
    // full size.
    write_file(image_, "");
    fs::resize_file(image_, IMAGE_BYTES);
    if (run(make_command(format, image_), tools.package)) mount(options);
  }
}

void ForeignDisk::mount(const std::string& options) {
  const std::string driver(tools_of(format_).driver);
  const std::string_view package = tools_of(format_).package;
  switch (format_) {
    case DiskFormat::Vfat:
      // Writing is an option of its own in fusefat.
      mounted_ = run(with_options({driver, "-o", "rw+", image_, folder_}, options), package);
      break;
    case DiskFormat::Exfat: {
      std::string device;
      // losetup prints the device it chose, with a line end that has to be trimmed before the name
      // serves as an argument. When it fails, `run` has already set the reason.
      if (!run({"/usr/sbin/losetup", "--find", "--show", image_}, "util-linux", &device)) return;
      // Kept before the mount is tried, so the destructor detaches the device even when the mount
      // fails.
      loop_device_ = std::string(text::trim(device));
      mounted_ = run(with_options({driver, loop_device_, folder_}, options), package);
      break;
    }
    case DiskFormat::Ntfs:
      mounted_ = run(with_options({driver, image_, folder_}, options), package);
      break;
  }
}

// MNT_DETACH takes the folder out of the tree at once, even while files on it are open. Clearing
// `mounted_` makes a second call do nothing.
void ForeignDisk::unmount() {
  // The driver ends by itself once its file system is gone.
  if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  mounted_ = false;
}

// `out` is written only on success. The reason quotes the program's error output when it ran and
// failed, and the error of `process::run` when there is no output at all.
bool ForeignDisk::run(const std::vector<std::string>& command, std::string_view package, std::string* out) {
  const Result<process::Output> output = process::run(command, TIME_LIMIT);
  if (output && output->succeeded) {
    if (out) *out = output->out;
    return true;
  }
  why_not_ = fmt::format("{} (Debian's {}) failed: {}", command.front(), package,
                         output ? text::trim(output->err) : output.error());
  return false;
}

ForeignDisk::~ForeignDisk() {
  unmount();
  // Detached as soon as the driver lets go of it.
  if (!loop_device_.empty())
    std::ignore = process::run({"/usr/sbin/losetup", "--detach", loop_device_}, TIME_LIMIT);
}

}  // namespace test
