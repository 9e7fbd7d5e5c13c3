/*
 * Pins down which base64 spellings decode and what shape a new UUID has.
 */
#include "base/crypto.h"

#include "support/testing.h"

namespace test {
namespace {

TEST(Base64, TakesOnlyTheCanonicalForm) {
  EXPECT_EQ(crypto::from_base64("6rKs7KCBIQ=="), "견적!");
  EXPECT_EQ(crypto::from_base64("-_8", crypto::Base64::Url), "\xFB\xFF");
  // "QR==" holds the same whole byte as "QQ==", but its four leftover bits are 0001 where the
  // canonical form has zeros.
  for (const char* text : {"QQ", "QR==", "QQ==\n", "QQ==QQ==", "-_8=", "AAA\xFF"}) {
    EXPECT_FALSE(crypto::from_base64(text)) << text;
  }
}

TEST(Uuid, IsOfVersionFour) {
  EXPECT_THAT(crypto::new_uuid(),
              testing::MatchesRegex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}"));
}

}  // namespace
}  // namespace test
