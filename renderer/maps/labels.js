// Keeping the labels of a crowded picture readable. Where two would overlap, the better connected keyword
// keeps its label; the other appears under the pointer, and for good once zooming in has made room.

export const LABEL_SIZE = 10;
export const LABEL_GAP = 3;
export const LABEL_DROP = 4;

const LINE_HEIGHT = 1.15;
const LARGEST_ON_SCREEN = 13;
const WIDE_CHARACTER = /[\u1100-\uffff]/;

/** The size in picture units: on the screen a label stops growing, which is what makes the room. */
export const labelSizeAt = (zoom) => Math.min(LABEL_SIZE, LARGEST_ON_SCREEN / zoom);

// Estimated, because a picture on a hidden screen cannot be measured.
const widthInEms = (text) =>
  [...text].reduce((sum, each) => sum + (WIDE_CHARACTER.test(each) ? 0.95 : 0.55), 0);

const overlap = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;

/** For each of the placed nodes, in their order of importance, whether there is room for its `caption`. */
export function labelsWithRoom(nodes, size) {
  const taken = [];
  return nodes.map(({ x, y, radius, caption }) => {
    const left = x + radius + LABEL_GAP;
    const box = { left, right: left + widthInEms(caption) * size, top: y, bottom: y + size * LINE_HEIGHT };
    if (taken.some((other) => overlap(box, other))) return false;
    taken.push(box);
    return true;
  });
}
