// Turns a relation of the knowledge map into a citation or into a quotation line.

const NUMBER = String.raw`\d[\d,.]*`;
/** A range, or an amount in won: the part of a relation that names a price. */
const PRICE_TEXT = new RegExp(String.raw`${NUMBER}\s*~\s*${NUMBER}(?:\s*원)?|${NUMBER}\s*원`);
const UNIT = /평당|개당|㎡당|m당|kg당|개|시간당|회당/;

const textOf = (edge) => `${edge.targetLabel ?? ''} ${(edge.relation ?? '').trim()}`;

/**
 * The part of the relation's text that names its price, for the backend to read as it reads every price
 * (`quotation.readFigure`); null where none does. A range reads as no price: the owner fills it in.
 */
export const priceTextOf = (edge) => textOf(edge).match(PRICE_TEXT)?.[0] ?? null;

export const arrowOf = (relation) => ` ─[${relation}]→ `;

export function citationOf({ sourceLabel, targetLabel, relation, tag }) {
  return `${sourceLabel ?? ''}${arrowOf(relation || '?')}${targetLabel ?? ''} ${tag ? `[${tag}]` : ''}`;
}

/** The line that a relation makes, with the unit price that was read from `priceTextOf`, or null. */
export function lineFromRelation(edge, unitPrice = null) {
  const source = edge.sourceLabel ?? '';
  const target = edge.targetLabel ?? '';
  const relation = (edge.relation ?? '').trim();
  const text = textOf(edge);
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
