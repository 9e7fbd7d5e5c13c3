// The screen "품목": the catalog from which the AI draft takes names, units and prices.
import { openItemKm } from '../maps/areas.js';
import { bindRecordTable, rowButtons } from '../master-data/record-table.js';
import { _initPageViewToggle } from '../master-data/view-toggle.js';
import { COST_CATEGORIES } from '../quotation/lines.js';
import { all, byId, delegate } from '../shared/dom.js';
import { markFigure, readTypedFigure } from '../shared/figures.js';
import { fmt } from '../shared/format.js';
import { html, options, render } from '../shared/html.js';
import { onScreenEnter } from '../shared/navigation.js';
import { priceText } from '../shared/utils.js';

/** Older records hold their price as `defaultPrice`. */
const priceOf = (item) => item.defaultUnitPrice ?? item.defaultPrice;

const PRICE_FIELDS = '[name="price"], [name="cost"]';

/** The price typed into `control`, null when it is empty; undefined when it does not read, and it is marked. */
async function priceIn(control) {
  const figure = await readTypedFigure(control.value.trim(), 'price');
  return markFigure(control, figure) ? (figure.value ?? null) : undefined;
}

function _renderItemRow(row, item, editing) {
  const code = item.code ? html`<code>${item.code}</code>` : editing ? '(자동)' : '—';
  render(row, html`<td>${code}</td>${editing ? editCells(item) : readCells(item)}${rowButtons(editing)}`);
}

function readCells(item) {
  // A catalog price shows every decimal that is stored, as the quotations that take it print it.
  const money = (value, absent) => {
    if (value == null) return absent;
    return typeof value === 'number' ? priceText(value) : fmt(value);
  };
  return html`<td>${item.name}</td>
    <td>${item.spec}</td>
    <td>${item.defaultUnit}</td>
    <td class="num">${money(priceOf(item), '-')}</td>
    <td class="num internal">${money(item.defaultCostPrice, '—')}</td>
    <td class="internal">${COST_CATEGORIES.get(item.defaultCostCategory) ?? COST_CATEGORIES.get('material')}</td>`;
}

function editCells(item) {
  const number = html`inputmode="decimal" class="num"`;
  return html`<td><input name="name" value="${item.name}" aria-label="품목명" /></td>
    <td><input name="spec" value="${item.spec}" aria-label="규격" /></td>
    <td><input name="unit" value="${item.defaultUnit}" aria-label="단위" /></td>
    <td><input name="price" value="${priceOf(item)}" aria-label="공급가" ${number} /></td>
    <td class="internal"><input name="cost" value="${item.defaultCostPrice}" aria-label="원가" ${number} /></td>
    <td class="internal">
      <select name="category" aria-label="분류">${options([...COST_CATEGORIES], item.defaultCostCategory)}</select>
    </td>`;
}

async function fieldsOf({ name, spec, unit, category }, root) {
  const [price, cost] = await Promise.all(all(PRICE_FIELDS, root).map(priceIn));
  if (!name || price === undefined || cost === undefined) return null;
  return {
    name,
    spec,
    defaultUnit: unit || '건',
    defaultUnitPrice: price,
    defaultCostPrice: cost,
    defaultCostCategory: category || 'material',
  };
}

const refreshItems = bindRecordTable({
  area: 'item',
  body: 'items-list',
  form: 'item-form',
  renderRow: _renderItemRow,
  fieldsOf,
  identityOf: ({ id, code }) => ({ id, code }),
  nameOf: (item) => item.name,
  incomplete: '품목명은 필수입니다',
});

const initItemPageToggle = () =>
  _initPageViewToggle('item-page-toggle', 'item-table-view', 'item-km-view', 'itemViewMode', openItemKm);

render(byId('item-cat'), options([...COST_CATEGORIES]));
// A price that does not read is marked as soon as it is typed, not first when it is saved.
for (const host of ['item-form', 'items-list']) delegate(host, 'change', PRICE_FIELDS, priceIn);
onScreenEnter('items', refreshItems);
onScreenEnter('items', initItemPageToggle);
