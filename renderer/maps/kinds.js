// The kinds of keywords: their marks, Korean names and colours.

const NAMES = new Map([
  ['person', ['👤', '인물']],
  ['company', ['🏢', '회사']],
  ['product', ['📦', '품목']],
  ['service', ['🛠️', '서비스']],
  ['term', ['📝', '용어']],
  ['topic', ['🏷️', '주제']],
  ['tech', ['🔧', '기술']],
  ['event', ['📅', '이벤트']],
  ['concept', ['💡', '개념']],
  ['location', ['📍', '장소']],
  ['document', ['📄', '문서']],
  ['spec', ['📐', '사양']],
  ['price', ['💰', '가격']],
  ['delivery', ['🚚', '납기']],
  ['payment', ['💳', '결제']],
  ['material', ['🧱', '재료']],
  ['process', ['⚙️', '공정']],
  ['other', ['🔹', '기타']],
]);

const COLOURS = new Map([
  ['person', '#f472b6'],
  ['company', '#60a5fa'],
  ['product', '#34d399'],
  ['spec', '#a78bfa'],
  ['term', '#fbbf24'],
  ['price', '#fb7185'],
  ['delivery', '#fdba74'],
  ['payment', '#facc15'],
  ['material', '#22d3ee'],
  ['process', '#c084fc'],
  ['location', '#4ade80'],
  ['concept', '#818cf8'],
  ['event', '#f87171'],
  ['other', '#94a3b8'],
]);

/** The kinds that the items and the terms screens show. */
export const ITEM_KINDS = ['product', 'item', 'service', 'material'];
export const TERM_KINDS = ['term', 'topic', 'concept'];

export const kindOf = (node) => String(node.kind || 'other').toLowerCase();

export const markOf = (kind) => NAMES.get(kind)?.[0] ?? '🔹';
export const captionOf = (kind) => `${markOf(kind)} ${NAMES.get(kind)?.[1] ?? kind}`;
export const colourOf = (kind) => COLOURS.get(kind) ?? COLOURS.get('other');

/** `[kind, nodes]` pairs, the largest group first and equal ones in order of appearance. */
export function groupByKind(nodes) {
  const groups = new Map(nodes.map((node) => [kindOf(node), []]));
  for (const node of nodes) groups.get(kindOf(node)).push(node);
  return [...groups].sort(([, a], [, b]) => b.length - a.length);
}
