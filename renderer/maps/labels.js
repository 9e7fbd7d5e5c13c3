// Keeping the labels of a crowded picture readable. A label stands to the right of its circle, or on another
// side when that one is taken. The better connected keyword chooses first; one that finds no room shows its
// label under the pointer, and for good once zooming in has made some.
import { clamp } from './layout.js';

export const LABEL_SIZE = 10;
export const LABEL_GAP = 3;
export const LABEL_DROP = 4;

/** So many keywords, which sit where the picture is densest, may write over circles. */
export const HUB_COUNT = 10;

const LARGEST_ON_SCREEN = 13;
// In ems.
const ASCENT = 0.95;
const DESCENT = 0.2;
const WIDE_CHARACTER = /[\u1100-\uffff]/;

/** The size in picture units: on the screen a label stops growing, which is what makes the room. */
export const labelSizeAt = (zoom) => Math.min(LABEL_SIZE, LARGEST_ON_SCREEN / zoom);

/**
 * For each of the placed nodes, in their order of importance: the shift `{dx, dy}` of its `caption` from the
 * usual place, and whether it `fits` there.
 */
export function placeLabels(nodes, size, { width, height }) {
  const taken = [];
  const isInside = (box) => box.left >= 0 && box.top >= 0 && box.right <= width && box.bottom <= height;
  return nodes.map((node, rank) => {
    const inside = placesAround(node, size).filter(isInside);
    const free = inside.filter((box) => !taken.some((other) => overlap(box, other)));
    const circlesUnder = (box) => nodes.filter((circle) => touches(box, circle)).length;
    const [best] = free.sort((a, b) => circlesUnder(a) - circlesUnder(b));
    const fits = best !== undefined && (rank < HUB_COUNT || circlesUnder(best) === 0);
    if (fits) taken.push(best);
    const { dx = 0, dy = 0 } = best ?? inside[0] ?? {};
    return { dx, dy, fits };
  });
}

/** The label's box to the right of the circle, to its left, below and above it. */
function placesAround({ x, y, radius, caption }, size) {
  const width = widthInEms(caption) * size;
  const reach = radius + LABEL_GAP;
  const [usualLeft, usualBaseline] = [x + reach, y + LABEL_DROP];
  return [
    [usualLeft, usualBaseline],
    [x - reach - width, usualBaseline],
    [x - width / 2, y + radius + 1 + ASCENT * size],
    [x - width / 2, y - radius - 1 - DESCENT * size],
  ].map(([left, baseline]) => ({
    left,
    right: left + width,
    top: baseline - ASCENT * size,
    bottom: baseline + DESCENT * size,
    dx: left - usualLeft,
    dy: baseline - usualBaseline,
  }));
}

// Estimated, because a picture on a hidden screen cannot be measured.
function widthInEms(text) {
  const widthOf = (character) => (WIDE_CHARACTER.test(character) ? 0.94 : character === ' ' ? 0.3 : 0.58);
  return [...text].reduce((sum, character) => sum + widthOf(character), 0);
}

const overlap = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;

const touches = (box, { x, y, radius }) =>
  Math.hypot(x - clamp(x, box.left, box.right), y - clamp(y, box.top, box.bottom)) < radius;
