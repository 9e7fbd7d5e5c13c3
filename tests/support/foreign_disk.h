// The disks of other systems, which keep no Unix modes: a stick or a shared partition in vfat, exFAT or NTFS,
// mounted for real through Debian's FUSE drivers (fusefat, exfat-fuse, ntfs-3g), as a desktop mounts one.
#pragma once

#include <string>
#include <string_view>

#include "base/files.h"

namespace test {

enum class DiskFormat { Vfat, Exfat, Ntfs };

std::string_view name_of(DiskFormat format);

/// Makes an empty file system of the format in an image beside the folder, and mounts it on the folder,
/// which it creates, for as long as it lives, with the driver's `options` ("uid=0,gid=0,umask=022"). Needs
/// root and /dev/fuse; a test that gets no disk skips with `why_not()`.
class ForeignDisk {
 public:
  ForeignDisk(DiskFormat format, const fs::path& folder, const std::string& options);
  ForeignDisk(const ForeignDisk&) = delete;
  ~ForeignDisk();

  explicit operator bool() const { return why_not_.empty(); }
  const std::string& why_not() const { return why_not_; }

 private:
  /// Runs a program of the driver's package; false, with `why_not`, when it fails.
  bool run(const std::vector<std::string>& command, std::string_view package, std::string* out = nullptr);
  void mount(const std::string& options);
  void unmount();

  fs::path folder_;
  fs::path image_;
  DiskFormat format_;
  bool mounted_ = false;
  /// exFAT's driver wants a block device, and gets a loop device.
  std::string loop_device_;
  std::string why_not_;
};

}  // namespace test
