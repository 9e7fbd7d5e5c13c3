/*
 * Covers the documents folder's default and both forms of the user's setting, rewriting the file
 * between calls in one process.
 */
#include "platform/folders.h"

#include "support/testing.h"

namespace test {
namespace {

TEST(Folders, DocumentsFollowTheUserDirectories) {
  EXPECT_EQ(folders::documents(), home() / "Documents");
  // The commented-out entry has to be skipped and $HOME expanded.
  write_file(".config/user-dirs.dirs", "# XDG_DOCUMENTS_DIR=\"/old\"\nXDG_DOCUMENTS_DIR=\"$HOME/문서\"\n");
  EXPECT_EQ(folders::documents(), home() / "문서");
  write_file(".config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"/srv/docs\"\n");
  EXPECT_EQ(folders::documents(), "/srv/docs");
}

}  // namespace
}  // namespace test
