#include "base/crypto.h"
#include "shell/app_context.h"
#include "support/paths.h"
#include "support/testing.h"

namespace test {
namespace {

TEST(Assets, AreTheBuiltPageByteForByte) {
  const shell::AssetSet assets = app_context::build().value().assets;
  for (const std::string name : {"index.html", "style.css", "lib/utils.js", "ipc-shim.js", "renderer.js"}) {
    EXPECT_TRUE(assets.content("/" + name) == read_file(build_path("page") / name)) << name;
  }
  EXPECT_EQ(assets.content("/../index.html"), std::nullopt);

  const std::string digest = crypto::sha256(read_file(build_path("page/renderer.js")));
  EXPECT_EQ(assets.script_hash("/renderer.js"), "'sha256-" + crypto::to_base64(digest) + "'");
}

TEST(Permissions, GrantOnlyListedOperationsToTheOwnPageOfTheMainWindow) {
  const shell::Permissions permissions = shell::page_permissions();
  EXPECT_TRUE(permissions.allows({"main", true}, "updater:check"));
  EXPECT_FALSE(permissions.allows({"other", true}, "updater:check"));
  EXPECT_FALSE(permissions.allows({"main", false}, "updater:check"));
  for (const char* operation :
       {"shell:execute", "fs:read_file", "opener:open_path", "process:exit", "dialog:check", "updater:"}) {
    EXPECT_FALSE(permissions.allows({"main", true}, operation)) << operation;
  }
}

TEST(Version, OrdersByPrecedence) {
  const std::vector<std::string> ascending{"1.2.3-2",
                                           "1.2.3-rc",
                                           "1.2.3-rc.2",
                                           "1.2.3-rc.10",
                                           "v1.2.3+build",
                                           "1.10.0",
                                           "99999999999999999999.0.0"};
  for (size_t at = 1; at < ascending.size(); ++at) {
    EXPECT_TRUE(shell::Version::parse(ascending[at - 1]).value() <
                shell::Version::parse(ascending[at]).value())
        << ascending[at];
  }
  for (const char* text : {"", "1.2", "1.02.3", "1.2.3.4", "1.2.3\n"})
    EXPECT_FALSE(shell::Version::parse(text)) << text;
}

}  // namespace
}  // namespace test
