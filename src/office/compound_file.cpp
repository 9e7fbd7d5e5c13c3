#include "office/compound_file.h"

#include <cstring>
#include <limits>

#include <gsf/gsf.h>

#include "base/crypto.h"
#include "base/glib_ownership.h"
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

}  // namespace

Result<std::string> read_compound_stream(std::string_view bytes, const char* name) {
  if (bytes.empty()) return fail("빈 파일입니다");
  const Owned<MeteredInput> input = make_input(bytes);
  ErrorSlot error;
  const Owned<GsfInfile> container(gsf_infile_msole_new(&input->base, error.out()));
  if (input->reads_left == 0) return fail_too_large();
  if (!container) return fail(error.message());

  input->reads_left = std::numeric_limits<size_t>::max();
  const Owned<GsfInput> stream(gsf_infile_child_by_name(container.get(), name));
  if (!stream) return fail("{} 없음", name);
  const auto size = static_cast<size_t>(gsf_input_size(stream.get()));
  if (size > bytes.size()) return fail("파일이 손상되었습니다");
  if (size > MAX_CONTENT_BYTES) return fail_too_large();
  std::string content(size, '\0');
  if (!gsf_input_read(stream.get(), size, crypto::raw_buffer(content))) return fail("파일이 손상되었습니다");
  return content;
}

}  // namespace office
