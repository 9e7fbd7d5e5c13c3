#include <fcntl.h>
#include <sys/stat.h>

#include "base/json_writer.h"
#include "records.h"
#include "store/contents.h"
#include "store/written_form.h"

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
    expected.push_back(**store::find_by_id(ITEMS, "new"));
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

/// Writes into the collection file where it stands, as an editor that saves in place would, and puts its time
/// of change back.
void change_in_place(std::string_view how) {
  const fs::path path = collection_file(ITEMS);
  struct stat before{};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  const Descriptor file(::open(path.c_str(), O_WRONLY));
  ASSERT_TRUE(file);
  if (how == "overwritten") {
    // Text of the same length over the middle of the file, in the writer's form.
    const std::string_view other = "\"r1\"";
    const std::string text = read_file(path);
    const size_t at = text.find("\"r2\"");
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(::pwrite(file.get(), other.data(), other.size(), static_cast<off_t>(at)),
              ssize_t(other.size()));
  } else if (how == "truncated") {
    ASSERT_EQ(::ftruncate(file.get(), before.st_size / 2), 0);
  } else {
    ASSERT_EQ(::pwrite(file.get(), "\n\n", 2, before.st_size), 2);
  }
  const timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(::futimens(file.get(), times), 0);
}

TEST_F(FileForm, WritesEveryRecordAsLoadedWhateverBecameOfTheFileItWasReadFrom) {
  for (const std::string_view how : {"overwritten", "truncated", "grown", "left alone"}) {
    SCOPED_TRACE(how);
    Json expected = assorted_values(60);
    write_collection(ITEMS, written_anew(expected));
    ASSERT_TRUE(store::init());
    ASSERT_EQ(store::count(ITEMS), expected.size());
    // Changes in the file the records were read from, then in each one written since.
    for (int round = 0; round < 3; ++round) {
      if (how != "left alone") change_in_place(how);
      const std::string id = fmt::format("new{}", round);
      ASSERT_TRUE(store::insert(ITEMS, {{"id", id}}));
      expected.push_back(**store::find_by_id(ITEMS, id));
      ASSERT_TRUE(store::update(ITEMS, "r3", {{"round", round}}));
      expected[3] = **store::find_by_id(ITEMS, "r3");
      EXPECT_EQ(read_file(collection_file(ITEMS)), written_anew(expected));
    }
  }
}

TEST_F(FileForm, NamesTheFaultOfALargeDamagedFileAsThatOfASmallOne) {
  // Large enough to be parsed on several threads, which give back the text they have taken apart.
  std::string text = written_anew(assorted_values(20'000));
  ASSERT_GT(text.size(), size_t{4} << 20);
  // A key without its colon, which leaves the elements apart as they were.
  for (const size_t at : {text.find("\": ", text.size() / 3), text.rfind("\": ")}) {
    std::string damaged = text;
    damaged.at(at + 1) = ' ';
    SCOPED_TRACE(at);
    write_collection(ITEMS, damaged);
    ASSERT_TRUE(store::init());
    EXPECT_EQ(store::Transaction(ITEMS).fault(),
              fmt::format("items.json 파일이 손상되었습니다: {}", json::parse(damaged).error()));
  }
}

TEST_F(FileForm, TakesALargeFileApartAsASmallOne) {
  // Elements whose texts hold what looks like the place between two, inside texts and inside nested lists.
  const std::vector<std::string> kinds = {
      R"({"a": 1, "t": "},{\" ,\n  {"})",
      "{\n    \"items\": [\n      {},\n      {\"x\": \"\\\\\"}\n    ]\n  }",
      R"({"l":[{"b":2},{"c":[3,{"d":"],["}]}]})",
      R"("a text \",\n  { that goes on")",
      "12.5",
      "[ {} , {} ]",
  };
  const auto joined = [&](size_t count, std::string_view separator, std::string_view large) {
    std::vector<std::string> elements;
    std::string text = "[\n  ";
    for (size_t at = 0; at < count; ++at) {
      elements.push_back(at == count / 3 ? std::string(large) : kinds[at % kinds.size()]);
      if (at > 0) text += separator;
      text += elements.back();
    }
    return std::pair{text + "\n]", elements};
  };
  const std::string huge = fmt::format(R"({{"long": "{}"}})", std::string(30 << 20, ','));
  for (const auto& [separator, large] : std::initializer_list<std::pair<std::string_view, std::string_view>>{
           {",\n  ", "{}"}, {",", "{}"}, {" , ", huge}}) {
    const auto [text, elements] = joined(600'000, separator, large);
    SCOPED_TRACE(fmt::format("{:?}, {} bytes", separator, text.size()));
    ASSERT_GT(text.size(), size_t{12} << 20);
    const std::optional<std::vector<std::string_view>> found = store::split_array(text);
    ASSERT_TRUE(found);
    EXPECT_TRUE(std::ranges::equal(*found, elements));

    // Whatever is wrong late in the text is found as in a small one.
    EXPECT_FALSE(store::split_array(text.substr(0, text.size() - 1)));
    std::string deep = text;
    deep.insert(deep.size() - 2, fmt::format("{}{}{}", separator, std::string(json::MAX_DEPTH, '['),
                                             std::string(json::MAX_DEPTH, ']')));
    EXPECT_FALSE(store::split_array(deep));
  }
}

}  // namespace
}  // namespace test
