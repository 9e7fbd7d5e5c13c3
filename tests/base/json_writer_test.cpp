/*
 * Compares the writer byte for byte with the JSON library's own dump, compact and indented, over
 * one value built from edge cases.
 */
#include "base/json_writer.h"

#include <cmath>

#include "support/testing.h"

namespace test {
namespace {

TEST(JsonWriter, WritesWhatTheLibraryWrites) {
  Json value = R"({"": {}, "none": [], "nested": [[{"b": null, "a": [true, false]}], {"한\"글": "말랑 😀"}],
    "numbers": [0, -1, 3.0, -0.0, 0.1, 1e300, 18446744073709551615, -9223372036854775808]})"_json;
  // Each power of ten and the number just below it sit where the count of digits changes, as from
  // 99 to 100.
  for (double power = 1; power < 1e18; power *= 10)
    value["whole"].push_back({power - 1, power, -power, std::floor(power * 4.1234567890123456)});
  value["escapes"] = {"\"첫 줄\"\r\n\t둘째\\", "\n\f", "\n\xFF"};
  value["not finite"] = std::numeric_limits<double>::infinity();
  value["cut \xED\x95"] = "surrogate \xED\xA0\x80, overlong \xC0\xAF, too high \xF4\x90\x80\x80";
  // From 0x80 up, the byte cannot stand alone after a complete character and has to be replaced.
  for (int byte = 0; byte < 256; ++byte)
    value["bytes"].push_back(std::string("가") + static_cast<char>(byte));

  EXPECT_EQ(json::compact(value), value.dump(-1, ' ', false, Json::error_handler_t::replace));
  EXPECT_EQ(json::pretty(value), value.dump(2, ' ', false, Json::error_handler_t::replace));
}

}  // namespace
}  // namespace test
