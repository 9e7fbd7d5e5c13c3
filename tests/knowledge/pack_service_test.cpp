/*
 * Checks how a board address is cut down to its server base: the path ends at its first /api, a
 * host named api stays whole, and an address of slashes alone is an error.
 */
#include "knowledge/pack_service.h"

#include "support/testing.h"

namespace test {
namespace {

TEST(PackService, CutsTheApiOffThePathButNeverOffTheHost) {
  const std::pair<const char*, const char*> cases[] = {
      {"https://example.com/board/api/v1/", "https://example.com/board"},
      {"https://example.com/api/v1/x/api", "https://example.com"},
      {"https://api.example.com//", "https://api.example.com"},
      {"https://api.example.com/api/posts", "https://api.example.com"},
      {"https://api/v1", "https://api/v1"},
      {"/api", ""},
  };
  for (const auto& [url, base] : cases) EXPECT_EQ(corpus::server_base_of(url), base);
  EXPECT_EQ(error_of(corpus::server_base_of("//")), "서버 주소(boardApiUrl) 미설정");
}

}  // namespace
}  // namespace test
