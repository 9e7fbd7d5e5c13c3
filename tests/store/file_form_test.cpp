#include "base/json_writer.h"
#include "records.h"
#include "store/contents.h"

namespace test {
namespace {

using FileForm = WithStore;
using store::ITEMS;

/// The whole file as the writer makes it from scratch.
std::string written_anew(const Json& values) {
  std::string text = "[";
  for (const Json& value : values) {
    text += text.size() == 1 ? "\n  " : ",\n  ";
    json::append_pretty(text, value, 1);
  }
  return text + (values.empty() ? "]" : "\n]");
}

/// Values of every kind at several depths, with texts and numbers that the writer treats apart.
Json assorted_values(size_t count) {
  const std::vector<Json> scalars = {"plain",
                                     "한글 ✓",
                                     "quote \" and \\ and\nline\ttab\r",
                                     "\u0001 and \u007f",
                                     "",
                                     0,
                                     -7,
                                     42.0,
                                     -0.0,
                                     0.1,
                                     1e15,
                                     1e300,
                                     2.5e-8,
                                     1.0 / 3.0,
                                     123456789012345678LL,
                                     std::numeric_limits<std::uint64_t>::max(),
                                     true,
                                     false,
                                     nullptr};
  Json values = Json::array();
  for (size_t index = 0; index < count; ++index) {
    Json record = {{"id", fmt::format("r{}", index)}};
    record["scalar"] = scalars[index % scalars.size()];
    record["list"] = Json::array({scalars[(index * 7) % scalars.size()], Json::object(), Json::array()});
    record["nested"] = {{"z", {{"deeper", Json::array({record["list"]})}}}};
    if (index % 3 == 0) record["nested"]["a\"key"] = index;
    values.push_back(index % 5 == 4 ? record["scalar"] : record);
  }
  return values;
}

TEST_F(FileForm, KeepsTheTextOfRecordsReadInTheWritersForm) {
  const Json values = assorted_values(60);
  write_collection(ITEMS, written_anew(values));
  const store::Snapshot loaded = store::load(ITEMS);
  ASSERT_EQ(loaded.size(), values.size());
  for (size_t index = 0; index < values.size(); ++index) {
    std::string text;
    json::append_pretty(text, values[index], 1);
    // Those with the rare escapes, a key that needs one, or a whole number too long for every reader, are
    // serialised once more; all others not.
    const bool rare = text.find("\\u") != std::string::npos || text.find("a\\\"key") != std::string::npos ||
                      text.find("18446744073709551615") != std::string::npos;
    EXPECT_EQ(store::has_file_form(loaded.records()[index]), !rare) << text;
  }
}

TEST_F(FileForm, WritesEveryFileAsTheWriterWouldFromScratch) {
  const std::vector<std::string> elements = {
      // In the writer's form.
      "{\n    \"a\": 1,\n    \"b\": [\n      {},\n      []\n    ]\n  }",
      "\"text\"",
      "3.0",
      "null",
      // Near it, and not quite.
      "{\n    \"b\": 1,\n    \"a\": 2\n  }",
      "{\n    \"a\": 1,\n    \"a\": 2\n  }",
      "{\n     \"a\": 1\n  }",
      "{\n\t\"a\": 1\n  }",
      "{\"a\":1}",
      "{ }",
      "[ ]",
      "{\n    \"a\": [1,2]\n  }",
      "{\n    \"a\":1\n  }",
      "\"\\u00e9\\/\\b\\f\\u0001\"",
      "\"\\\"\\\\\\n\\r\\t\"",
      "{\n    \"a\\\"b\": 1\n  }",
      "1.50",
      "1e2",
      "-0",
      "-0.0",
      "0.10",
      "1E+2",
      "12345678901234567890",
      "-9223372036854775808",
      "1000000000000000.0",
      "1e15",
      "123456789012345678",
  };
  for (const std::string_view separator : {",\n  ", ",", " ,\n\n "}) {
    std::string text = "[\n  ";
    for (const std::string& element : elements) text += element + std::string(separator);
    text += "7\n]";
    SCOPED_TRACE(text);
    write_collection(ITEMS, text);
    ASSERT_TRUE(store::init());
    const Json read = json::parse(text).value();
    ASSERT_TRUE(store::insert(ITEMS, {{"id", "new"}}));
    Json expected = read;
    expected.push_back(*store::find_by_id(ITEMS, "new"));
    EXPECT_EQ(read_file(collection_file(ITEMS)), written_anew(expected));
  }
  for (const Json& values : {assorted_values(200), Json::array()}) {
    write_collection(ITEMS, written_anew(values));
    ASSERT_TRUE(store::init());
    ASSERT_TRUE(store::remove(ITEMS, "r0"));
    Json expected = values;
    if (!expected.empty()) expected.erase(expected.begin());
    EXPECT_EQ(read_file(collection_file(ITEMS)), written_anew(expected));
  }
}

}  // namespace
}  // namespace test
