/*
 * Mounts small file systems for tests and records in why_not_ why one is not to be had; an empty
 * text stands for a mounted disk, and the destructors unmount only then. Free space is steered
 * through a single ballast file that is written, extended or removed.
 */
#include "support/small_disk.h"

#include <cstdlib>
#include <stdexcept>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "base/descriptor.h"
#include "support/sandbox.h"

namespace test {
namespace {

fs::path ballast_in(const fs::path& folder) {
  return folder / "ballast";
}

}  // namespace

SmallDisk::SmallDisk(const fs::path& folder, size_t bytes) : folder_(folder) {
  fs::create_directories(folder);
  if (::geteuid() != 0) {
    why_not_ = "mounting a small file system needs root";
  } else if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, fmt::format("size={},mode=0755", bytes).c_str()) !=
             0) {
    why_not_ = "the system refused to mount a small file system: " + files::os_error();
  }
}

SmallDisk::~SmallDisk() {
  // MNT_DETACH takes the mount out of the tree even while files on it are still open.
  if (*this) ::umount2(folder_.c_str(), MNT_DETACH);
}

void SmallDisk::leave_free(size_t bytes) {
  struct statvfs disk{};
  if (::statvfs(folder_.c_str(), &disk) != 0) throw std::runtime_error(files::os_error());
  // f_bavail counts units of f_frsize: with 256 blocks of 4096 bytes, 1048576 bytes are free, and
  // leave_free(4096) writes 1044480 bytes of ballast.
  const size_t free = disk.f_bavail * disk.f_frsize;
  if (free <= bytes) return;
  write_file(ballast_in(folder_), std::string(free - bytes, 'x'));
}

void SmallDisk::fill() {
  // O_APPEND lets this go on from the ballast that leave_free may have written.
  const Descriptor file(::open(ballast_in(folder_).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600));
  if (!file) throw std::runtime_error(files::os_error());
  const std::string block(4096, 'x');
  while (::write(file.get(), block.data(), block.size()) > 0) continue;
  if (errno != ENOSPC) throw std::runtime_error(files::os_error());
}

void SmallDisk::make_room() {
  fs::remove(ballast_in(folder_));
}

WholeSecondDisk::WholeSecondDisk(const fs::path& folder, size_t bytes)
    : folder_(folder), image_(home().parent_path() / "whole-seconds.img") {
  fs::create_directories(folder);
  if (::geteuid() != 0) {
    why_not_ = "mounting a loop file system needs root";
    return;
  }
  // resize_file needs an existing file, so the left side of the comma creates an empty one first.
  fs::resize_file((write_file(image_, ""), image_), bytes);
  const std::string made =
      fmt::format("mkfs.ext4 -q -F -I 128 '{}' >/dev/null 2>&1 && mount -o loop '{}' '{}' >/dev/null 2>&1",
                  image_.native(), image_.native(), folder.native());
  if (std::system(made.c_str()) != 0) why_not_ = "mkfs.ext4 or a loop mount is not to be had here";
}

WholeSecondDisk::~WholeSecondDisk() {
  if (*this) ::umount2(folder_.c_str(), MNT_DETACH);
  std::error_code ignored;
  fs::remove(image_, ignored);
}

}  // namespace test
