// What a file is according to its first bytes, whatever its name says.

export const SVG_KIND = 'SVG/XML';

const KINDS = [
  [/^ff d8 ff/, 'JPEG'],
  [/^89 50 4e 47/, 'PNG'],
  [/^47 49 46/, 'GIF'],
  [/^42 4d/, 'BMP'],
  [/^00 00 01 00/, 'ICO'],
  [/^(49 49|4d 4d)/, 'TIFF'],
  [/^52 49 46 46/, 'RIFF (WebP/AVIF 등)'],
  [/^3c (73|3f|21)/, SVG_KIND],
  [/^25 50 44 46/, 'PDF'],
  [/^d7 cd/, 'EMF'],
];

/** `{hex, kind}`: the first 16 bytes as "89 50 4e …", and the format's name or "?". */
export async function _imageMagicSniff(file) {
  try {
    const head = new Uint8Array(await file.slice(0, 16).arrayBuffer());
    const hex = Array.from(head, (byte) => byte.toString(16).padStart(2, '0')).join(' ');
    return { hex, kind: KINDS.find(([start]) => start.test(hex))?.[1] ?? '?' };
  } catch {
    return { hex: '(읽기 실패)', kind: '?' };
  }
}
