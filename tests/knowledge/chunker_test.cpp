/*
 * Checks how a document is cut into chunks of at most 1200 bytes, a longer line excepted, both as
 * a whole list from chunk_text() and one at a time through cut_text(), whose callback ends the
 * cutting by returning false.
 */
#include "knowledge/chunker.h"

#include "fixture.h"

namespace test {
namespace {

std::string bytes(size_t count, char c = 'a') {
  return std::string(count, c);
}

TEST(Chunker, CutsOnlyBetweenParagraphsAndLines) {
  // Lengths sit at the limit: 600 + 2 + 598 = 1200 bytes share a chunk, while 599 makes 1201 and
  // parts them. A text within the limit keeps even its outer spaces; beyond it, chunks are
  // trimmed.
  const struct {
    const char* name;
    std::string document;
    std::vector<std::string> chunks;
  } cases[] = {
      {"blank", " \n\u3000", {}},
      {"short text stays untrimmed", " " + bytes(1198) + " ", {" " + bytes(1198) + " "}},
      {"one byte more is trimmed", " " + bytes(1199) + " ", {bytes(1199)}},
      {"paragraphs that just fit",
       bytes(600) + "\n\n\n\n " + bytes(598, 'b'),
       {bytes(600) + "\n\n" + bytes(598, 'b')}},
      {"and that just do not", bytes(600) + "\n\n" + bytes(599, 'b'), {bytes(600), bytes(599, 'b')}},
      {"a line is never cut", bytes(5000), {bytes(5000)}},
      {"CR LF parts lines, not paragraphs",
       bytes(600) + "\r\n\r\n" + bytes(598, 'b') + "\r\n\r\nc",
       {bytes(600) + "\n\n" + bytes(598, 'b'), "c"}},
      {"a long paragraph shares no chunk",
       "x\n\n" + bytes(700) + "\n" + bytes(700, 'b') + "\n\ny",
       {"x", bytes(700), bytes(700, 'b'), "y"}},
      {"eighty at most", repeated(bytes(1000) + "\n\n", 200), std::vector(80, bytes(1000))},
  };
  for (const auto& [name, document, chunks] : cases) {
    EXPECT_EQ(corpus::chunk_text(document), chunks) << name;
    // Told to stop at the first chunk, the cutting hands over no other.
    std::vector<std::string> taken;
    corpus::cut_text(document, [&](std::string_view chunk) {
      taken.emplace_back(chunk);
      return false;
    });
    // A blank document gives no chunk at all, hence the min.
    EXPECT_EQ(taken, std::vector(chunks.begin(), chunks.begin() + std::min<size_t>(chunks.size(), 1)))
        << name;
  }
}

}  // namespace
}  // namespace test
