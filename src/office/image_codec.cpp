/*
 * Decodes pictures through GdkPixbuf and writes them as PNG. Decoding finds the format by
 * signature, runs that format's wholeness check, then feeds the bytes to a loader of that type,
 * whose signals report the claimed size and the rows drawn. The resulting Image shares the
 * pixbuf's memory rather than copying it.
 */
#include <algorithm>

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "base/crypto.h"
#include "base/glib_ownership.h"
#include "office/image.h"
#include "office/image_formats.h"

namespace office {
namespace {

/// Room for the photographs of any ordinary camera.
constexpr std::int64_t MAX_PIXELS = 120'000'000;
// The pixel limit alone would let very long, thin pictures through: 1,000,001 x 1 is refused for
// its side, while 12,000 x 10,000 just passes.
constexpr int MAX_SIDE = 1'000'000;

constexpr char TRUNCATED[] = "파일이 중간에 끊겼습니다";

/// The loader tells the size that the header claims before it decodes, and gives up when 0 is asked for.
void check_size(GdkPixbufLoader* loader, int width, int height, Result<>* verdict) {
  if (width <= MAX_SIDE && height <= MAX_SIDE && std::int64_t{width} * height <= MAX_PIXELS) return;
  *verdict = fail("이미지가 너무 큽니다: {}x{}", width, height);
  gdk_pixbuf_loader_set_size(loader, 0, 0);
}

void note_rows(GdkPixbufLoader*, int /*left*/, int top, int /*width*/, int height, int* rows) {
  *rows = std::max(*rows, top + height);
}

Result<Owned<GdkPixbuf>> load(const ImageFormat& format, std::string_view bytes) {
  // Before the loader, which trusts the lengths that a header claims.
  if (!format.is_whole(bytes)) return fail(TRUNCATED);
  ErrorSlot error;
  Result<> size_verdict;
  int rows = 0;
  // Declared after the verdict and the row count, so it is destroyed before them; its signal
  // handlers hold pointers to both.
  const Owned<GdkPixbufLoader> loader(gdk_pixbuf_loader_new_with_type(format.loader, error.out()));
  if (!loader) return fail(error.message());
  g_signal_connect(loader.get(), "size-prepared", G_CALLBACK(check_size), &size_verdict);
  g_signal_connect(loader.get(), "area-updated", G_CALLBACK(note_rows), &rows);

  // A failed write closes the loader itself.
  const bool loaded = gdk_pixbuf_loader_write(loader.get(), crypto::raw(bytes), bytes.size(), error.out()) &&
                      gdk_pixbuf_loader_close(loader.get(), error.out());
  TRY(size_verdict);
  GdkPixbuf* pixbuf = loaded ? gdk_pixbuf_loader_get_pixbuf(loader.get()) : nullptr;
  if (!pixbuf) return fail(error.message());
  // A picture 100 rows high whose updates reached only row 60 counts as cut off, even though the
  // loader succeeded.
  const bool lacks_rows = format.reports_rows && rows < gdk_pixbuf_get_height(pixbuf);
  if (lacks_rows) return fail(TRUNCATED);

  // The loader owns the pixbuf it returned; this call yields a reference of our own, to the same
  // or a turned picture, that outlives the loader.
  Owned<GdkPixbuf> upright(gdk_pixbuf_apply_embedded_orientation(pixbuf));
  if (!upright) return fail("메모리가 부족합니다");
  return upright;
}

}  // namespace

std::optional<std::string_view> image_format(std::string_view bytes) {
  const ImageFormat* format = find_image_format(bytes);
  return format ? std::optional(format->name) : std::nullopt;
}

Result<Image> decode_image(std::string_view bytes) {
  const ImageFormat* format = find_image_format(bytes);
  if (!format) return fail("이미지 형식을 알 수 없습니다");
  const std::shared_ptr<GdkPixbuf> pixbuf = TRY(load(*format, bytes));
  // The pixel pointer shares ownership with the pixbuf, so the memory lives until the last copy of
  // the Image is gone.
  return Image{.width = static_cast<size_t>(gdk_pixbuf_get_width(pixbuf.get())),
               .height = static_cast<size_t>(gdk_pixbuf_get_height(pixbuf.get())),
               .channels = static_cast<size_t>(gdk_pixbuf_get_n_channels(pixbuf.get())),
               .stride = static_cast<size_t>(gdk_pixbuf_get_rowstride(pixbuf.get())),
               .pixels = {pixbuf, gdk_pixbuf_read_pixels(pixbuf.get())}};
}

Result<std::string> encode_png(const Image& image) {
  // Borrows the pixels without a copy or a release function, so the image must outlive this
  // pixbuf.
  const Owned<GdkPixbuf> pixbuf(gdk_pixbuf_new_from_data(
      image.pixels.get(), GDK_COLORSPACE_RGB, image.has_alpha(), 8, static_cast<int>(image.width),
      static_cast<int>(image.height), static_cast<int>(image.stride), nullptr, nullptr));
  const auto append = [](const gchar* piece, gsize size, GError**, gpointer png) -> gboolean {
    static_cast<std::string*>(png)->append(piece, size);
    return TRUE;
  };
  std::string png;
  ErrorSlot error;
  if (!gdk_pixbuf_save_to_callback(pixbuf.get(), append, &png, "png", error.out(), nullptr)) {
    return fail(error.message());
  }
  return png;
}

}  // namespace office
