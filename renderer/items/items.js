// The screen "품목": the catalog from which the AI draft takes names, units and prices.
import { openItemKm } from '../maps/areas.js';
import { bindRecordTable, rowButtons } from '../master-data/record-table.js';
import { _initPageViewToggle } from '../master-data/view-toggle.js';
import { COST_CATEGORIES } from '../quotation/lines.js';
import { byId } from '../shared/dom.js';
import { fmt } from '../shared/format.js';
import { html, options, render } from '../shared/html.js';
import { onScreenEnter } from '../shared/navigation.js';
import { priceText } from '../shared/utils.js';

/** Older records hold their price as `defaultPrice`. */
const priceOf = (item) => item.defaultUnitPrice ?? item.defaultPrice;

const numberOrNull = (text) => (text === '' ? null : Number(text));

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
  const number = html`type="number" step="any" class="num"`;
  return html`<td><input name="name" value="${item.name}" aria-label="품목명" /></td>
    <td><input name="spec" value="${item.spec}" aria-label="규격" /></td>
    <td><input name="unit" value="${item.defaultUnit}" aria-label="단위" /></td>
    <td><input name="price" value="${priceOf(item)}" aria-label="공급가" ${number} /></td>
    <td class="internal"><input name="cost" value="${item.defaultCostPrice}" aria-label="원가" ${number} /></td>
    <td class="internal">
      <select name="category" aria-label="분류">${options([...COST_CATEGORIES], item.defaultCostCategory)}</select>
    </td>`;
}

function fieldsOf({ name, spec, unit, price, cost, category }) {
  if (!name) return null;
  return {
    name,
    spec,
    defaultUnit: unit || '건',
    defaultUnitPrice: numberOrNull(price),
    defaultCostPrice: numberOrNull(cost),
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
onScreenEnter('items', refreshItems);
onScreenEnter('items', initItemPageToggle);
