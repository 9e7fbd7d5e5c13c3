// Placing a keyword's neighbours around it, the first nearest, so that none covers another.

export const RING_LOOK = {
  centreRadius: 18,
  radius: 11,
  gap: 8,
  captionLength: 7,
  captionWidth: 74,
  captionHeight: 14,
};

/**
 * Where `count` circles of `radius` go around a centre circle, the first on the innermost ring: each ring
 * holds as many as keep their captions and circles apart.
 * Points are relative to the centre; `extent` is the distance that the outermost caption reaches.
 */
export function ringPlaces(count, look = RING_LOOK) {
  const { centreRadius, radius, gap, captionWidth, captionHeight } = look;
  const slot = Math.max(2 * radius, captionWidth) + gap;
  // Two rings lie a slot apart too: a caption reaches sideways as far as along its ring.
  const step = Math.max(slot, 2 * radius + captionHeight + gap);
  const places = [];
  let ring = Math.max(centreRadius + radius + captionHeight + gap, slot);
  while (places.length < count) {
    // Neighbours on a ring are a chord apart, which must hold a slot.
    const fits = Math.max(1, Math.floor(Math.PI / Math.asin(Math.min(1, slot / (2 * ring)))));
    const here = Math.min(fits, count - places.length);
    for (let index = 0; index < here; index++) {
      const angle = -Math.PI / 2 + (2 * Math.PI * index) / here;
      places.push({ x: ring * Math.cos(angle), y: ring * Math.sin(angle) });
    }
    ring += step;
  }
  const outer = places.length > 0 ? ring - step : 0;
  return { places, extent: Math.max(outer + radius + captionHeight, centreRadius) + gap };
}
