// A full disk for real: a small file system mounted on a folder of the sandbox.
#pragma once

#include <string>

#include "base/files.h"

namespace test {

/// Mounts a file system of `bytes` on the folder, which it creates, for as long as it lives. Mounting needs
/// root; a test that gets no disk skips with `why_not()`.
class SmallDisk {
 public:
  SmallDisk(const fs::path& folder, size_t bytes);
  SmallDisk(const SmallDisk&) = delete;
  ~SmallDisk();

  explicit operator bool() const { return why_not_.empty(); }
  const std::string& why_not() const { return why_not_; }

  /// Fills the disk with a file of its own until no more than `bytes` are free.
  void leave_free(size_t bytes);
  /// The same until no room at all is left.
  void fill();
  /// Removes that file again.
  void make_room();

 private:
  fs::path folder_;
  std::string why_not_;
};

/// An ext4 file system with inodes of 128 bytes, whose time stamps have whole seconds, in an image file
/// mounted through a loop device on the folder, for as long as it lives. Needs root and mkfs.ext4.
class WholeSecondDisk {
 public:
  WholeSecondDisk(const fs::path& folder, size_t bytes);
  WholeSecondDisk(const WholeSecondDisk&) = delete;
  ~WholeSecondDisk();

  explicit operator bool() const { return why_not_.empty(); }
  const std::string& why_not() const { return why_not_; }

 private:
  fs::path folder_;
  fs::path image_;
  std::string why_not_;
};

}  // namespace test
