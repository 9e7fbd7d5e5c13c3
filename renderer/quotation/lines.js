// The lines of a draft or a quotation, and the rules that keep their figures in step.
import { lineAmount, lineProduct, unitCost, wholeProduct } from '../shared/utils.js';

export const COST_CATEGORIES = new Map([
  ['material', '재료'],
  ['labor', '노무'],
  ['overhead', '경비'],
]);

/** Models write anything into a list; only objects can be lines, questions or terms. */
export const isObject = (value) => typeof value === 'object' && value !== null && !Array.isArray(value);

export const listOf = (value) => (Array.isArray(value) ? value : []);

// The unit that a new line shows until the owner types one. It is a guess, so a unit from the catalog takes its
// place. The mark is a symbol: it goes along with a copy of the line and is never stored.
const DEFAULT_UNIT = '건';
const UNTYPED_UNIT = Symbol('untyped unit');

export const newLine = () => ({
  name: '',
  qty: 1,
  unit: DEFAULT_UNIT,
  unitPrice: null,
  costPrice: null,
  costCategory: 'material',
  amount: null,
  [UNTYPED_UNIT]: true,
});

/** The fields of the line that the catalog's fill may take as empty although they hold a text. */
export const untypedFields = (line) => (line[UNTYPED_UNIT] && line.unit === DEFAULT_UNIT ? ['unit'] : []);

/** A line without a unit price keeps its amount as a lump sum, as the backend does: a discount of -10,000. */
export function updateAmount(line) {
  if (line.unitPrice == null) line.amount = typeof line.amount === 'number' ? line.amount : null;
  else line.amount = line.qty != null ? lineProduct(line.qty, line.unitPrice) : null;
}

/** The whole won that the customer's document prints for this line, or null when it has no price. */
export const printedAmount = (line) => lineAmount(line);

export const printedQuantity = (line) => (Number.isFinite(line.qty) ? line.qty : 1);

/** The fields of a line that hold a figure, and the kind of figure that the backend reads each as. */
export const FIGURE_FIELDS = new Map([
  ['qty', 'quantity'],
  ['unitPrice', 'price'],
  ['costPrice', 'price'],
]);

/** Stores a text typed into one of a line's inputs that is no figure. */
export function setLineField(line, field, text) {
  line[field] = text;
  if (field === 'unit') delete line[UNTYPED_UNIT];
}

/** Stores a figure, as the backend read it from what was typed: null when the field was emptied. */
export function setLineFigure(line, field, number) {
  // The row showed the hours' cost for each unit; a new quantity takes that cost along, instead of
  // leaving the hidden hours behind.
  if (field === 'qty') keepShownCost(line);
  // A price that the owner takes out takes out what it charged.
  if (field === 'unitPrice' && number === null) line.amount = null;
  line[field] = number;
  if (field === 'qty' || field === 'unitPrice') updateAmount(line);
  if (field === 'costPrice') keepOneCost(line);
}

/** Turns a cost by hours and rate into the cost price that the row shows, and keeps only that one. */
function keepShownCost(line) {
  const cost = unitCost(line);
  if (cost != null && line.costPrice == null) line.costPrice = cost;
  keepOneCost(line);
}

/**
 * The model may cost a labour line by hours and rate, which no screen edits. Once the owner sets the cost, it
 * is the only one, so that the summary and the row agree.
 */
function keepOneCost(line) {
  if (line.workHours != null || line.hourlyRate != null)
    Object.assign(line, { workHours: null, hourlyRate: null });
}

export function appendLine(quotation, line) {
  quotation.items = [...listOf(quotation.items), line];
}

/** Questions name their line by position, so they move with it: an answer must not price a neighbour. */
export function removeLine(quotation, index) {
  quotation.items.splice(index, 1);
  for (const question of listOf(quotation.openQuestions).filter(isObject)) {
    if (question.itemIndex === index) question.itemIndex = null;
    else if (question.itemIndex > index) question.itemIndex -= 1;
  }
}

/** Prices every line that has a cost at that cost plus `percent`. */
export function applyMargin(quotation, percent) {
  for (const line of listOf(quotation.items).filter(isObject)) {
    if (!Number.isFinite(line.costPrice) || line.costPrice <= 0) continue;
    line.unitPrice = wholeProduct(line.costPrice, 100 + percent, -2);
    updateAmount(line);
    keepOneCost(line);
  }
}
