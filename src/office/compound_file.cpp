#include "office/compound_file.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>

#include <gsf/gsf.h>

#include "base/crypto.h"
#include "base/glib_ownership.h"
#include "base/text.h"
#include "office/limits.h"

namespace office {
namespace {

/// The library walks the container's directory by recursion, one read per entry, so a long chain of entries
/// would overflow the stack. Opening the largest file that is of use takes about a thousand reads.
constexpr size_t MAX_READS_TO_OPEN = 4096;

/// Bytes in memory that can be read only so many times.
struct MeteredInput {
  GsfInput base;
  const guint8* bytes;
  size_t reads_left;
};

/// The base class has checked the range, and keeps the position.
const guint8* read_metered(GsfInput* base, size_t count, guint8* buffer) {
  auto* input = reinterpret_cast<MeteredInput*>(base);
  if (input->reads_left == 0) return nullptr;
  --input->reads_left;
  const guint8* start = input->bytes + gsf_input_tell(base);
  return buffer ? static_cast<guint8*>(std::memcpy(buffer, start, count)) : start;
}

GType register_metered_input() {
  // Left to itself the library registers its types on first use, which two threads must not do at once.
  gsf_init();
  const GClassInitFunc init_class = [](gpointer object_class, gpointer) {
    auto* input_class = static_cast<GsfInputClass*>(object_class);
    input_class->Read = read_metered;
    input_class->Seek = [](GsfInput*, gsf_off_t, GSeekType) -> gboolean { return FALSE; };  // No failure.
    input_class->Dup = [](GsfInput*, GError**) -> GsfInput* { return nullptr; };
  };
  return g_type_register_static_simple(GSF_INPUT_TYPE, "TallydeskMeteredInput", sizeof(GsfInputClass),
                                       init_class, sizeof(MeteredInput), nullptr, GTypeFlags());
}

Owned<MeteredInput> make_input(std::string_view bytes) {
  static const GType type = register_metered_input();
  Owned<MeteredInput> input(static_cast<MeteredInput*>(g_object_new(type, nullptr)));
  input->bytes = crypto::raw(bytes);
  input->reads_left = MAX_READS_TO_OPEN;
  gsf_input_set_size(&input->base, static_cast<gsf_off_t>(bytes.size()));
  return input;
}

/// The position of the first of `names` among the streams at the top, whatever the case of either.
std::optional<int> find_stream(GsfInfile* container, std::initializer_list<std::string_view> names) {
  for (const std::string_view name : names) {
    const std::string wanted = text::to_upper(name);
    for (int child = 0; child < gsf_infile_num_children(container); ++child) {
      const char* found = gsf_infile_name_by_index(container, child);
      if (found && text::to_upper(found) == wanted) return child;
    }
  }
  return std::nullopt;
}

/// Empty when the stream is there but cannot be opened.
Result<std::optional<std::string>> read_stream(std::string_view bytes,
                                               std::initializer_list<std::string_view> names) {
  const Owned<MeteredInput> input = make_input(bytes);
  ErrorSlot error;
  const Owned<GsfInfile> container(gsf_infile_msole_new(&input->base, error.out()));
  if (input->reads_left == 0) return fail_too_large();
  if (!container) return fail(error.message());

  input->reads_left = std::numeric_limits<size_t>::max();
  const std::optional<int> child = find_stream(container.get(), names);
  if (!child) return fail("{} 없음", *names.begin());
  const Owned<GsfInput> stream(gsf_infile_child_by_index(container.get(), *child));
  if (!stream) return std::nullopt;
  const auto size = static_cast<size_t>(gsf_input_size(stream.get()));
  if (size > bytes.size()) return fail("파일이 손상되었습니다");
  if (size > MAX_CONTENT_BYTES) return fail_too_large();
  std::string content(size, '\0');
  if (!gsf_input_read(stream.get(), size, crypto::raw_buffer(content))) return fail("파일이 손상되었습니다");
  return content;
}

std::uint32_t word_at(std::string_view bytes, size_t at) {
  std::uint32_t word = 0;
  for (size_t byte = 0; byte < 4; ++byte)
    word |= std::uint32_t{static_cast<std::uint8_t>(bytes[at + byte])} << 8 * byte;
  return word;
}

/// Makes the container of the short streams as large as the file, the most that it could hold. False when the
/// header is too damaged to find it, or the container is as large already.
bool widen_short_container(std::string& bytes) {
  constexpr size_t HEADER_BYTES = 512;
  constexpr size_t SIZE_IN_ENTRY = 120;
  if (bytes.size() < HEADER_BYTES || bytes.size() > std::numeric_limits<std::uint32_t>::max()) return false;
  const std::uint32_t sector_shift = word_at(bytes, 30) & 0xFFFF;
  if (sector_shift != 9 && sector_shift != 12) return false;
  // The root comes first in the directory, and the header has the file's first sector to itself.
  const std::uint64_t size_at = ((std::uint64_t{word_at(bytes, 48)} + 1) << sector_shift) + SIZE_IN_ENTRY;
  if (size_at + 4 > bytes.size() || word_at(bytes, size_at) >= bytes.size()) return false;
  for (size_t byte = 0; byte < 4; ++byte) bytes[size_at + byte] = static_cast<char>(bytes.size() >> 8 * byte);
  return true;
}

}  // namespace

Result<std::string> read_compound_stream(std::string_view bytes,
                                         std::initializer_list<std::string_view> names) {
  if (bytes.empty()) return fail("빈 파일입니다");
  std::optional<std::string> content = TRY(read_stream(bytes, names));
  if (content) return std::move(*content);
  // Some writers state too small a size for the container of the short streams, though its sectors hold them
  // all. The library believes the size, and would not open a stream that lies beyond it.
  std::string widened(bytes);
  if (widen_short_container(widened)) content = TRY(read_stream(widened, names));
  if (!content) return fail("파일이 손상되었습니다");
  return std::move(*content);
}

}  // namespace office
