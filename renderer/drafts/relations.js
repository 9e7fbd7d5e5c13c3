// Turns a relation of the knowledge map into a citation or into a quotation line.

const NUMBER = String.raw`(\d+(?:,\d{3})*)`;
const PRICE_RANGE = new RegExp(String.raw`${NUMBER}\s*~\s*${NUMBER}`);
const PRICE = new RegExp(String.raw`${NUMBER}\s*원`);
const UNIT = /평당|개당|㎡당|m당|kg당|개|시간당|회당/;

const toNumber = (digits) => Number(digits.replaceAll(',', ''));

function priceIn(text) {
  const range = text.match(PRICE_RANGE);
  if (range) return Math.round((toNumber(range[1]) + toNumber(range[2])) / 2);
  const price = text.match(PRICE);
  return price ? toNumber(price[1]) : null;
}

export const arrowOf = (relation) => ` ─[${relation}]→ `;

export function citationOf({ sourceLabel, targetLabel, relation, tag }) {
  return `${sourceLabel ?? ''}${arrowOf(relation || '?')}${targetLabel ?? ''} ${tag ? `[${tag}]` : ''}`;
}

export function lineFromRelation(edge) {
  const source = edge.sourceLabel ?? '';
  const target = edge.targetLabel ?? '';
  const relation = (edge.relation ?? '').trim();
  const text = `${target} ${relation}`;
  const unitPrice = priceIn(text);
  return {
    name: source || target || '(품목명)',
    spec: source ? target : '',
    qty: 1,
    unit: text.match(UNIT)?.[0].replace(/당$/, '') ?? '건',
    unitPrice,
    amount: unitPrice,
    note: `자료 인용: ${source}${arrowOf(relation)}${target}`,
  };
}
