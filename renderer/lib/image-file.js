const MEBIBYTE = 1024 * 1024;
const MAX_BYTES = 5 * MEBIBYTE;
const RASTER_TYPES = ['image/png', 'image/jpeg', 'image/gif', 'image/webp', 'image/bmp'];

/** Whether a picked file is worth decoding, judged by its size and type. */
export function validateImageFile(file) {
  if (!file) return { ok: false, reason: 'empty' };
  if (typeof file.size !== 'number') return { ok: false, reason: 'no_size' };
  if (file.size === 0) return { ok: false, reason: 'zero_byte' };
  if (file.size > MAX_BYTES) {
    const message = `원본 이미지가 너무 큽니다 (${(file.size / MEBIBYTE).toFixed(1)}MB · 최대 5MB)`;
    return { ok: false, reason: 'too_large', message };
  }
  if (file.type === 'image/svg+xml') return { ok: true, isVector: true };
  if (file.type && !RASTER_TYPES.includes(file.type)) {
    const message = `지원하지 않는 형식: ${file.type}. PNG/JPEG/GIF/WebP/BMP/SVG 만 지원합니다. EPS/AI/PDF 는 PNG 로 export 후 올려주세요.`;
    return { ok: false, reason: 'unsupported_type', message };
  }
  return { ok: true };
}
